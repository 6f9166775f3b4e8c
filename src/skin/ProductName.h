#pragma once
// The product's and its maker's names: window and alert titles, the layout
// files' tag, the names of the product's folders, files and locks, and the
// texts that mention them. The macros let text tables join a name to their
// literals; code uses the constants.
#define TK7_PRODUCT_NAME "TK7-Raze"
#define TK7_MAKER_NAME "Kelvane Audio"

constexpr const char* kProductName = TK7_PRODUCT_NAME;
constexpr const char* kMakerName = TK7_MAKER_NAME;

/** The editor's version, 1.07.18, as its three numbers. */
constexpr int kVersionMajor = 1, kVersionMinor = 7, kVersionRevision = 18;
