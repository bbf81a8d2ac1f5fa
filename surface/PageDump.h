#pragma once

#include "surface/Document.h"

#include <string>

namespace quillon::surface {

// A page as readable text, one item per line, for golden files of laid-out pages:
//   text 720.00 867.09 345.70 "Private Sub" Courier New 8 bold #FF0000 header
//   line 720.00 660.00 11520.00 660.00 15.00 #000000
//   picture 1000.00 2000.00 600.00 300.00 0
//   feed 720.00 226.56
//   raw "{\rtf1 ...}"
//   row 720.00 0.00 2000.00 5000.00
// Text runs give left, baseline and width; lines both ends and width; pictures the box and the
// image number; line feeds the line's top and advance; table rows their left and column edges.
// Quotes and backslashes in text are escaped.
std::string dumpPage(const Document& document, const Page& page);
// Every page, each headed "page <number> <width> x <height>" (twips, and the scale when not 1).
std::string dumpDocument(const Document& document);

} // namespace quillon::surface
