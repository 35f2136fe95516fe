/*
 * Measures text extents, font metrics and glyph ink on a device, and lets a thread substitute
 * another source. Current gives the source installed by the most recent live Scope on this thread,
 * or else one shared device-backed source. Each Scope restores the source that was current before
 * it, so Scopes must end in reverse order on the thread that made them.
 */
#include "typeset/KTEMetricsSource.h"

#include "platform/KTDC.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace {

const KTEMetricsSource& DeviceSource()
{
    static const KTEMetricsSource source;
    return source;
}

thread_local const KTEMetricsSource* t_current = nullptr;

} // namespace

CSize KTEMetricsSource::TextExtent(KTDC& dc, const CString& text) const
{
    return dc.GetTextExtent(text);
}

TEXTMETRIC KTEMetricsSource::TextMetrics(KTDC& dc) const
{
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    return metrics;
}

GLYPHMETRICS KTEMetricsSource::GlyphMetrics(KTDC& dc, char character) const
{
    // The device reads a glyph's ink from its outline, which costs far more than measuring the
    // rest of an equation; the same few glyphs are asked for again at every measuring.
    using Key = std::tuple<std::string, int, int, int, int, int, double, double, char>;
    thread_local std::map<Key, GLYPHMETRICS> cache;
    const LOGFONT& font = dc.GetCurrentFont().GetLogFont();
    // The face name stops at its first null or at the array's end. The device scale is part of the
    // key, so glyphs read at different scales are cached separately.
    const Key key(std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)),
                  font.lfHeight, font.lfWidth, font.lfWeight, font.lfItalic, font.lfCharSet, dc.ScaleX(),
                  dc.ScaleY(), character);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    GLYPHMETRICS metrics{};
    dc.GetGlyphMetrics(character, &metrics);
    // Once the map reaches 4096 entries it is emptied entirely, which bounds each thread's cache.
    if (cache.size() >= 4096)
        cache.clear();
    cache.emplace(key, metrics);
    return metrics;
}

const KTEMetricsSource& KTEMetricsSource::Current()
{
    return t_current ? *t_current : DeviceSource();
}

KTEMetricsSource::Scope::Scope(const KTEMetricsSource& source) : m_previous(t_current)
{
    t_current = &source;
}

KTEMetricsSource::Scope::~Scope()
{
    t_current = m_previous;
}
