/*
 * Lays the contract's pictures out on a fixed grid, 8 cells across and 7 down, and saves each page
 * before starting the next. A cell shows the file read from the resource tree, or a red box when
 * it does not load, above a label taken from the contract. The label therefore gives the
 * contract's size even when the file on disk differs. Once the label font has opened, an empty
 * contract succeeds without writing a page.
 */
#include "tools/art/ContactSheet.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "tools/art/Paint.h"

namespace art {

bool writeContactSheets(const Contract& contract, const std::string& root,
                        const std::string& outDir, ContactSheetReport* report, std::string* error) {
  IMG_Init(IMG_INIT_PNG);
  LabelFont font(defaultFontPath());
  if (!font.ok()) {
    if (error) *error = "cannot open the label font " + defaultFontPath();
    return false;
  }
  // Integer division makes a cell 200 by 171 pixels, which leaves 3 rows unused at the foot of the
  // page.
  const int columns = 8, rows = 7, cellW = kContactPageWidth / columns,
            cellH = kContactPageHeight / rows;
  const int labelH = 22, pad = 6;
  const int perPage = columns * rows;
  const int total = static_cast<int>(contract.pictures.size());
  ContactSheetReport done;
  for (int first = 0; first < total; first += perPage) {
    SurfacePtr page = makeSurface(kContactPageWidth, kContactPageHeight);
    SDL_FillRect(page.get(), nullptr, SDL_MapRGBA(page->format, 245, 245, 240, 255));
    for (int i = first; i < std::min(total, first + perPage); ++i) {
      const Picture& p = contract.pictures[static_cast<size_t>(i)];
      int slot = i - first;
      SDL_Rect cell{(slot % columns) * cellW, (slot / columns) * cellH, cellW, cellH};
      SDL_Rect area{cell.x + pad, cell.y + pad, cell.w - 2 * pad, cell.h - 2 * pad - labelH};
      SDL_Surface* picture = IMG_Load((root + "/" + p.path).c_str());
      if (picture) {
        // The cap at 1.0 keeps small pictures at their own size. The area is 188 by 137, so a
        // 376x137 picture gets scale 0.5 and is drawn 188x68.
        double scale = std::min(1.0, std::min(static_cast<double>(area.w) / picture->w,
                                              static_cast<double>(area.h) / picture->h));
        int w = std::max(1, static_cast<int>(picture->w * scale)),
            h = std::max(1, static_cast<int>(picture->h * scale));
        SDL_Rect to{area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(picture, nullptr, page.get(), &to);
        SDL_FreeSurface(picture);
        ++done.thumbnails;
      } else {
        drawBox(page.get(), area, Rgb{200, 60, 60});
        font.drawCentred(page.get(), area, "missing", Rgb{255, 255, 255});
      }
      std::string label =
          shortName(p.path) + "  " + std::to_string(p.width) + "x" + std::to_string(p.height);
      font.drawCentred(page.get(),
                       SDL_Rect{cell.x + 2, cell.y + cell.h - labelH - pad / 2, cell.w - 4, labelH},
                       label, Rgb{20, 20, 20});
    }
    char name[64];
    std::snprintf(name, sizeof name, "/contact-sheet-%02d.png", done.pages + 1);
    if (!savePng(page.get(), outDir + name, error)) return false;
    ++done.pages;
  }
  // Filled only after the last page is saved; on failure the caller's report stays as it was.
  if (report) *report = done;
  return true;
}

}  // namespace art
