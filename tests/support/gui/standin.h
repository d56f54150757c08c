// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test's stand-in for one of the program's seams (Dialogs, Keyring): while
// the StandIn lives, Seam::instance() answers with the stand-in; when it
// ends, with what it answered before. Stand-ins of one seam do not overlap:
// a second one while one is in place ends the run, since the first one's end
// would take the second out of its place.

#include <QtGlobal>

namespace morvel::test {

template <typename Seam>
class StandIn {
public:
    StandIn(Seam* standIn, const char* name) : previous_(&Seam::instance())
    {
        if (inPlace_)
            qFatal("%s: a second one while the first is in place; end the first one first", name);
        inPlace_ = true;
        Seam::setInstance(standIn);
    }
    ~StandIn()
    {
        Seam::setInstance(previous_);
        inPlace_ = false;
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    Seam* previous_;
    static inline bool inPlace_ = false;
};

} // namespace morvel::test
