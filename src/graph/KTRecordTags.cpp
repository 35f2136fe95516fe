/*
 * Reads and checks a record's framing: the begin tag with a least version, the end tag, and
 * whether a stated record count could fit in the bytes left. Each failed check throws.
 */
#include "graph/KTRecordTags.h"

#include "foundation/KTExceptionBase.h"
#include "platform/KTArchive.h"

#include <algorithm>

WORD KTReadRecordBegin(KTArchive& ar, const char* tag, WORD minimumVersion)
{
    WORD version = 0;
    if (!ar.ReadBeginTag(tag, version) || version < minimumVersion)
        throw KTExceptionBase();
    return version;
}

void KTReadRecordEnd(KTArchive& ar, const char* tag)
{
    if (!ar.ReadEndTag(tag))
        throw KTExceptionBase();
}

void KTCheckRecordCount(const KTArchive& ar, std::uint32_t count, std::size_t minimumBytes)
{
    // The max with 1 keeps a zero minimum from dividing by zero; 100 bytes left at 20 each allows
    // 5 records.
    if (count > ar.Remaining() / std::max<std::size_t>(1, minimumBytes))
        throw KTArchiveException(KTArchiveException::Cause::BadFormat, "record count exceeds the data");
}
