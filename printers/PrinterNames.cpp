/*
 * Matches a printer name against a queue list, trying the description before the queue name. It
 * also picks the text to show for a queue.
 */
#include "PrinterNames.h"

#include <algorithm>

int ResolvePrinter(const std::vector<CQueueInfo>& queues, const std::string& strName) {
    const int nCount = static_cast<int>(queues.size());
    for (int i = 0; i < nCount; ++i)
        if (!strName.empty() && queues[i].m_strInfo == strName)
            return i;
    // Blanks become underscores, so "Office Laser" matches the queue "Office_Laser".
    std::string strQueue = strName;
    std::replace(strQueue.begin(), strQueue.end(), ' ', '_');
    for (int i = 0; i < nCount; ++i)
        if (queues[i].m_strQueue == strQueue)
            return i;
    return -1;
}

std::string DisplayName(const std::vector<CQueueInfo>& queues, int nIndex) {
    const CQueueInfo& queue = queues.at(static_cast<std::size_t>(nIndex));
    // The description is shown only if resolving it returns this same index. A description shared
    // with an earlier queue therefore falls back to the queue name.
    if (!queue.m_strInfo.empty() && ResolvePrinter(queues, queue.m_strInfo) == nIndex)
        return queue.m_strInfo;
    return queue.m_strQueue;
}
