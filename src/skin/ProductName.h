#pragma once
// The product's and its maker's names: window and alert titles, the layout
// files' tag, and the names of the product's folders, files and locks.
constexpr const char* kProductName = "TK7-Raze";
constexpr const char* kMakerName = "Kelvane Audio";
