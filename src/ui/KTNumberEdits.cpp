#include "ui/KTNumberEdits.h"

#include "foundation/KTLocaleChars.h"
#include "foundation/KTNumberFormat.h"
#include "foundation/KTNumberTexts.h"
#include "foundation/KTSentinelValues.h"
#include "axes/KTAxisScale.h"
#include "platform/KTMessageBox.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <string>

bool KTIsTypedNumber(const CString& text)
{
    KTNumberText reader;
    reader.m_bErrorValue = true;
    return reader.ToDouble(text) != KTUndefinedValue;
}

bool KTIsStepText(const CString& text)
{
    // An empty text is an exact number text that evaluates to 1: a step nobody typed. A power of
    // ten past the doubles ("1e400") or a zero denominator classifies as a number yet has no value.
    // The comma is a decimal mark here as in every number field; the steps' reader takes it so.
    CString point = text;
    point.Replace(',', '.');
    return !text.IsEmpty() && ClassifyNumberText(point) != KTNotANumberText &&
           std::isfinite(EvaluateNumberText(text, nullptr));
}

bool KTReadDecimal(const CString& typed, double& value)
{
    std::string text = CString(typed).Trim(" \t").str();
    if (text.empty())
        return false;
    // A comma is read as the C library reads a point, as the user's separator when it is
    // neither; a text with two marks (a point grouping thousands before a comma) stops at the
    // second and is refused.
    const char decimal = KTLocaleChars().m_chDecimal;
    if (decimal != 0 && decimal != '.')
        std::replace(text.begin(), text.end(), decimal, '.');
    std::replace(text.begin(), text.end(), ',', '.');
    if (!KTIsDecimalText(text))
        return false;
    const double parsed = KTStrToDoubleC(text.c_str(), nullptr);
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

CString KTConstantFieldText(const CString& typed)
{
    // Under a decimal point the expression reader takes a comma for a list, and the step reader
    // for no number at all: a plain decimal typed with a comma is written with the point. Texts
    // in the user's own form stay as typed.
    double value = 0.0;
    if (KTLocaleChars().m_chDecimal != '.' || typed.Find(',') < 0 || !KTReadDecimal(typed, value))
        return typed;
    CString text = typed;
    text.Replace(',', '.');
    return text;
}

CString KTDecimalText(double value)
{
    std::string text = KTFormatC("%.15g", value);
    const char decimal = KTLocaleChars().m_chDecimal;
    if (decimal != 0)
        std::replace(text.begin(), text.end(), '.', decimal);
    return CString(std::move(text));
}

bool KTCheckNumberEdit(QLineEdit* edit, CString& text, bool (*accepts)(const CString&))
{
    text = CString::FromQString(edit->text().trimmed());
    if (accepts(text))
        return true;
    KTMessageBox("KT Graph 3", "Please enter a number.", MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool KTCheckRangeEdit(const char* axis, const CString& minText, const CString& maxText, QLineEdit* edit)
{
    KTNumberText reader;
    reader.m_bErrorValue = true;
    const CString why = [&]() -> CString {
        switch (KTCheckAxisRange(reader.ToDouble(minText), reader.ToDouble(maxText))) {
        case KTAxisRangeFault::None: return CString();
        case KTAxisRangeFault::NotANumber: return "both ends must be numbers.";
        case KTAxisRangeFault::Reversed: return "its maximum must be greater than its minimum.";
        case KTAxisRangeFault::TooFar:
            return "its ends must lie between " + KTDecimalText(-KTLargestAxisLimit) + " and " +
                   KTDecimalText(KTLargestAxisLimit) + ".";
        case KTAxisRangeFault::TooNarrow: return "its range is too narrow.";
        }
        return CString();
    }();
    if (why.IsEmpty())
        return true;
    // An end as typed, unless it is too long to read (a minimum the automatic rule worked out).
    const auto shown = [&reader](const CString& text) {
        return text.GetLength() <= 20 ? text : KTDecimalText(reader.ToDouble(text));
    };
    KTMessageBox("KT Graph 3",
                 CString("The ") + axis + " axis cannot be drawn from " + shown(minText) + " to " +
                     shown(maxText) + ": " + why,
                 MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}
