// Contact sheets: every picture of the contract as a labelled thumbnail on PNG pages.
#pragma once

#include <string>

#include "tools/art/Contract.h"

namespace art {

struct ContactSheetReport {
  int pages = 0;
  int thumbnails = 0;  // pictures drawn (missing ones are drawn as a crossed-out cell)
};

// Size of one contact-sheet page in pixels.
constexpr int kContactPageWidth = 1600;
constexpr int kContactPageHeight = 1200;

// Writes `outDir`/contact-sheet-01.png, -02.png ... with the contract's pictures read from
// `root`; false with a reason when a page cannot be written.
bool writeContactSheets(const Contract& contract, const std::string& root,
                        const std::string& outDir, ContactSheetReport* report, std::string* error);

}  // namespace art
