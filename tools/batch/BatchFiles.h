#pragma once

#include <string>
#include <vector>

// The measurement files a batch run reads, in the order its rows come out.
struct CBatchFileList {
    std::vector<std::string> files;    // sorted by path, each once
    std::vector<std::string> problems; // "PATH: reason" for what could not be searched
};

// A path naming a file is taken as it is; a folder gives its files ending in ".vav" in any
// case, and with bRecursive those of its subfolders too (symbolic links to folders are not
// followed, so a link cannot make a loop). Paths that do not exist and folders that cannot be
// read are problems; the rest of the search goes on.
CBatchFileList FindMeasurementFiles(const std::vector<std::string>& paths, bool bRecursive);
