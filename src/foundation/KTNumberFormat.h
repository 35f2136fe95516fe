#pragma once
// The one formatter of every number shown to the user and the one reader of every number the
// user types. Callers build a record on the stack, change single fields and format or read.

#include "foundation/KTSentinelValues.h"
#include "foundation/RoundHalfUp.h"
#include "platform/CString.h"

#include <cstddef>
#include <string>
#include <string_view>

class KTNumberFormat
{
public:
    /// Fixed notation with the given decimal places (-1: m_nDigits; negative counts are read as
    /// 0 and counts above 99 as 99), trailing zeros stripped when m_bStripZeros is set, "-0"
    /// shown as "0", the user's decimal separator in place of ".". Never fails.
    CString Format(double value, int digits = -1) const;
    /// Exactly the result of Format.
    CString FormatValue(double value, int digits) const;

    /// The value of a typed number: "," as the decimal point, lower-case "p" (pi) and "e" as
    /// factors, one "/" before a denominator, "" reads 1 and "-" reads -1. An "e" between a digit
    /// and an integer with an optional sign is a power of ten ("1e3" is 1000, "2.5e-4" 0.00025),
    /// as "E" always is; "e", "2e", "3e/4" and "-e" stay multiples of e. With m_bErrorValue set,
    /// a numerator that is not wholly a number, a zero or unreadable denominator and a result
    /// that is not finite give KTUndefinedValue. A number that breaks the rule of KTScanNumber
    /// ("2.5.3", "1e+") is no number: KTUndefinedValue, or 0 as for a text with nothing to read.
    /// Keeps no state between calls (thread-safe).
    double ToDouble(const CString& text) const;
    /// Forwards to ToDouble.
    double ToDoubleFromString(const CString& text) const;

    bool m_bShowSign = false;
    bool m_bStripZeros = true;
    bool m_bReplaceMinus = false;
    /// Replacement for a leading minus: the en dash of Windows-1252.
    char m_chMinus = static_cast<char>(150);
    int m_nDigits = 6;
    bool m_bErrorValue = false;
};

/// What the one rule of a typed number finds at text[at]: digits, an optional point and digits,
/// then optionally a power of ten, "E" (also "e" where `lowerE`: number texts, not equations,
/// where a lower-case "e" is Euler's number), an optional sign and digits. A letter that is
/// followed by neither a digit nor a sign is no power of ten ("2E", "2e", "3e/4").
struct KTNumberScan
{
    std::size_t length = 0;   ///< characters of the number; 0 when none starts at `at`
    std::size_t exponent = 0; ///< of which the power of ten ("E+05"); 0 when it has none
    /// false: the number starts as one and breaks the rule ("2.5.3", "1..5", ".", "1E+", "2E-x",
    /// "1E2.5"); `length` then covers all of it that looks like a number
    bool wellFormed = true;
};
KTNumberScan KTScanNumber(std::string_view text, std::size_t at, bool lowerE);

/// Whether some number of the text, read left to right by KTScanNumber, breaks the rule.
bool KTHasBrokenNumber(std::string_view text, bool lowerE);

/// The text is an optional sign and one number by the rule of KTScanNumber, nothing more ("-2.5",
/// "1e3", "+4E-2"; not "2.5.3", "0x10", "inf").
bool KTIsDecimalText(std::string_view text);

/// The length of the power of ten that starts at text[at]: an "e" or "E" right after a number
/// and followed by an integer with an optional sign ("e3", "e-4", "E+05"); 0 when the letter
/// there is no power of ten, or a broken one ("2e", "3e/4", "e5", "1e+").
std::size_t KTDecimalExponentLength(const std::string& text, std::size_t at);

/// The reader's name of the same record.
using KTNumberText = KTNumberFormat;
