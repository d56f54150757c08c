// Output: the ADIF file writer and the text list writer.

#include "tform1.h"

namespace morvel {

void TForm1::BtFwriteClick() {}

void TForm1::BtFwtextClick() {}

} // namespace morvel
