#pragma once
// Glyphs taller than one character, built from the extension pieces of the "Symbol" face, and
// the small drawn decorations of vectors and modifiers. Lengths in logical units (y up).

#include "platform/CString.h"
#include "platform/KTGdiTypes.h"

class KTDC;
class KTEOptions;

/// True when a bracket (or integral) glyph of the given height for a font of size s is built
/// (above 1.3 s, and double bars always); otherwise it is one character of the text's face.
bool IsBuiltBracketGlyph(const CString& text, int height, int fontSize);

/// Width and height of a bracket (or integral) glyph of the given height for a font of size s.
/// A glyph that is not built is measured as one character in the font selected into dc (the
/// caller's face); a built one from the Symbol face's pieces, and a tall bar as the selected
/// face's "|" drawn longer.
CSize MeasureBracketGlyph(KTDC* dc, CString text, int height, int fontSize);

/// Draws a built glyph, its ink reaching from y down by the height it was measured for
/// (`height` is the measured glyph height, 1.05 times that). False when it is not built: the
/// caller then writes it itself in its own face ("]|" and "|[" become "|" in text).
bool DrawBracketGlyph(KTDC* dc, int x, int y, CString& text, int height, int fontSize);

/// Draws the named decoration ("_", "AB", "LC", "IVRIGHT", "IVLEFT", "IVBOTH", ":", "::", "^^")
/// over content of the given width whose bottom is y; offset is the content's height.
void DrawDecoration(KTDC* dc, const CString& name, int x, int y, int width, int offset,
                    const KTEOptions& options);
