#pragma once
// Fonts for text written into a PDF.

#include <QFont>

// The font without ligature glyphs ("fi", "fl"), which a reader's copy,
// search and text extraction get as one odd character instead of the letters
// printed. Qt 6.4 has no switch for that font feature, but any letter spacing
// turns ligatures off in its shaper; a hundred-thousandth over the natural
// spacing moves nothing on the page, and kerning stays.
inline QFont SinLigaduras(QFont f) {
    f.setLetterSpacing(QFont::PercentageSpacing, 100.001);
    return f;
}
