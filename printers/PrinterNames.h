#pragma once

#include <string>
#include <vector>

// A print queue as the print system lists it.
struct CQueueInfo {
    std::string m_strQueue; // queue name, no blanks
    std::string m_strInfo;  // description, free text
};

// Queue names cannot hold blanks, so a printer called "Scrivo v7" is the queue whose
// description is exactly that name, else the queue "Scrivo_v7". Comparisons keep case.
// Returns the index of the queue, or -1.
int ResolvePrinter(const std::vector<CQueueInfo>& queues, const std::string& strName);

// The name users see for a queue: its description when that resolves back to the queue,
// else the queue name.
std::string DisplayName(const std::vector<CQueueInfo>& queues, int nIndex);
