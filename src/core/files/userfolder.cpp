// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/userfolder.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>

namespace morvel {

bool MakeOwnerOnlyFolder(const std::string& folder, std::string& reason)
{
    if (folder.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    // Each step from the top down; a step that is there already is passed.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const int error = platform::MakeFolder(folder.substr(0, end), 0700);
        if (error != 0 && error != EEXIST) {
            reason = std::strerror(error);
            return false;
        }
        if (end == std::string::npos)
            break;
    }
    platform::PathStatus status;
    const int error = platform::StatusOf(folder, status);
    if (error != 0 || status.kind != platform::PathStatus::Kind::Folder) {
        reason = std::strerror(error != 0 ? error : ENOTDIR);
        return false;
    }
    return true;
}

SaveResult FolderTakesFiles(const std::string& folder)
{
    platform::OutputFile probe;
    std::string name;
    if (const int error = probe.create(PathInFolder(folder, ".morvel-probe-XXXXXX"), name))
        return SaveResult::Failed(SaveResult::Stage::Write, std::strerror(error));
    probe.close();
    platform::Remove(name);
    return {};
}

std::string PathInFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace morvel
