// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplaces.h"

#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"
#include "widgets/windowplace.h"

namespace morvel {

void RememberWindowPlaces(TForm1& form1, TForm2& form2)
{
    RememberWindowPlace(&form1);
    RememberWindowPlace(&form2, &form1);
    form2.rememberLabelDialogPlace();
    form1.rememberDxccWindowPlace();
    form1.rememberCardsWindowPlace();
}

} // namespace morvel
