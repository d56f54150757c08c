// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of labels fitted to their cells on a device: the sizes, the
// wrapped lines, the columns of QSO rows (see labelpainter.h for the rules).

#include "labels/labelpainter.h"

#include <memory>

class QPaintDevice;

namespace morvel {

class LabelFitter {
public:
    // The columns of QSO rows take the same proportions on every label of
    // the run.
    LabelFitter(QPaintDevice& device, const LabelRun& run);
    ~LabelFitter();
    LabelFitter(const LabelFitter&) = delete;
    LabelFitter& operator=(const LabelFitter&) = delete;

    FittedLabel fit(const Label& label) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace morvel
