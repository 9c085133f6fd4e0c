#pragma once
// The size, in pixels, at which each kind of content picture is shown. A picture
// box draws its picture at the picture's own size from its top left corner and one
// picture pixel to one pixel of the page, so nothing beyond its box is ever seen:
// the reader decodes a picture no larger than this (scaling a larger one down to
// fit). The checker holds the content to the same sizes.
//
// The boxes are set in twips by the units that own them; these follow them.

#include <QSize>

#include "platform/desktop.h"

namespace lirabel::shownSize {

constexpr QSize fromTwips(int width, int height) {
    return {twipsToPx(width), twipsToPx(height)};
}

// A word picture is read once by the Words page and shown there (3750 x 2655 at
// most), in the Puzzle's boxes (3750 x 2730) and on Snap's sides (3750 x 2700):
// the largest of the three.
constexpr QSize WordPicture = fromTwips(3750, 2730);
// Memory's boxes.
constexpr QSize MemoryPicture = fromTwips(2775, 2085);
// The Sentences page's pictures.
constexpr QSize SentencePicture = fromTwips(4110, 2970);
// The topic chooser's picture.
constexpr QSize MenuPicture = fromTwips(2490, 1800);
// A page: the title page's scene. Also the cap of any picture not named here.
constexpr QSize Page = fromTwips(13935, 9999);
// Snap's start and pause buttons show their picture as a 40 x 40 icon.
constexpr QSize ButtonIcon{40, 40};

} // namespace lirabel::shownSize
