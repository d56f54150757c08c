// SPDX-License-Identifier: GPL-3.0-or-later
#include "userfolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace morvel {

std::string InFolder(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

bool MakeOwnerOnlyFolder(const std::string& folder, std::string& reason)
{
    if (folder.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    // Each step from the top down; a step that is there already is passed.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
        if (end == std::string::npos)
            break;
    }
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

} // namespace morvel
