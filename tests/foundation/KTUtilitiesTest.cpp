/*
 * Tests the fixed-capacity KTIntStack and KTRealStack and the helpers in KTUtilities. The stacks
 * are checked for last-in-first-out order, zero from an empty pop, refusal at capacity, and
 * refusal when m_count has been set out of range. CharInSet, IntInList and DoubleInList are
 * checked against zero-terminated lists. LightenColor is checked by a table and by a hue sweep,
 * and ShellOpenMaximized through a KTUrlCatcher that records the addresses handed to the desktop.
 */
#include "foundation/KTIntStack.h"
#include "foundation/KTRealStack.h"
#include "foundation/KTUtilities.h"

#include "support/KTUrlCatcher.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(KTStackTest, PushPopOrderAndEmptyPop)
{
    KTIntStack ints;
    // Popping an empty stack returns zero and leaves the count at zero; the loops below rely on
    // this for their final 0.
    EXPECT_EQ(ints.Pop(), 0);
    EXPECT_EQ(ints.m_count, 0);
    for (int v : {1, 2, 3})
        EXPECT_TRUE(ints.Push(v));
    for (int expected : {3, 2, 1, 0})
        EXPECT_EQ(ints.Pop(), expected);
    EXPECT_EQ(ints.m_count, 0);

    KTRealStack reals;
    EXPECT_EQ(reals.Pop(), 0.0);
    for (double v : {1.5, -2.5, 3.25})
        EXPECT_TRUE(reals.Push(v));
    // After three pushes, the slot just past the top is expected to carry tag -1.
    EXPECT_EQ(reals.m_entries[3].m_tag, -1);
    for (double expected : {3.25, -2.5, 1.5, 0.0})
        EXPECT_EQ(reals.Pop(), expected);
    EXPECT_EQ(reals.m_count, 0);
}

TEST(KTStackTest, PushesBeyondCapacityAreRefused)
{
    KTIntStack ints;
    KTRealStack reals;
    // The real stack takes 199 values; the int stack takes kSlots - 1, leaving m_count at 1280.
    for (int i = 1; i <= 199; ++i)
        ASSERT_TRUE(reals.Push(i));
    for (int i = 1; i < KTIntStack::kSlots; ++i)
        ASSERT_TRUE(ints.Push(i));
    EXPECT_TRUE(ints.IsFull());
    EXPECT_TRUE(reals.IsFull());
    EXPECT_FALSE(ints.Push(1000));
    EXPECT_FALSE(reals.Push(1000));
    EXPECT_EQ(ints.m_count, 1280);
    EXPECT_EQ(reals.m_count, 199);
    EXPECT_EQ(ints.Pop(), 1280);
    EXPECT_EQ(reals.Pop(), 199.0);

    // Emptied the way the evaluator does it, the stack takes values again.
    ints.m_count = 0;
    EXPECT_TRUE(ints.Push(5));
    EXPECT_EQ(ints.Pop(), 5);

    // A count a caller broke is refused, not written through.
    ints.m_count = -3;
    reals.m_count = 5000;
    // With m_count at -3 or 5000, Push returns false and Pop returns zero.
    EXPECT_FALSE(ints.Push(1));
    EXPECT_FALSE(reals.Push(1));
    EXPECT_EQ(ints.Pop(), 0);
    EXPECT_EQ(reals.Pop(), 0.0);
}

TEST(KTUtilitiesTest, MembershipInTerminatedLists)
{
    EXPECT_TRUE(CharInSet('3', "0123456789"));
    EXPECT_FALSE(CharInSet('a', "0123456789"));
    // The terminating '\0' never counts as a member, and a null set holds nothing.
    EXPECT_FALSE(CharInSet('\0', "0123456789"));
    EXPECT_FALSE(CharInSet('\0', ""));
    EXPECT_FALSE(CharInSet('x', nullptr));

    const std::int32_t kinds[] = {7, -2, 40, 0, 99};
    EXPECT_TRUE(IntInList(-2, kinds));
    EXPECT_TRUE(IntInList(40, kinds));
    // The search stops at the first 0, so entries after it and 0 itself are never found.
    EXPECT_FALSE(IntInList(99, kinds)); // after the terminator
    EXPECT_FALSE(IntInList(0, kinds));

    const double steps[] = {90, 135, 180, 270, 360, 450, 540, 720, 1080, 0.0};
    EXPECT_TRUE(DoubleInList(450, steps));
    // Compared exactly, so a value one ulp-scale step away is not a member.
    EXPECT_FALSE(DoubleInList(450.0000001, steps));
    EXPECT_FALSE(DoubleInList(0.0, steps));
}

TEST(KTUtilitiesTest, LightenColorTable)
{
    struct Row
    {
        COLORREF in;
        double factor;
        COLORREF out;
    };
    // A factor of 0.9 on red raises the other channels to 229, the truncation of 0.9 × 255 =
    // 229.5. Grey inputs, black and white alike, become 127 at 0.5. A factor above 1, below 0 or
    // NaN gives the same result as 0.9, and 1.0 gives white.
    const Row rows[] = {
        {RGB(255, 0, 0), 0.9, RGB(255, 229, 229)},
        {RGB(255, 0, 0), 0.0, RGB(255, 0, 0)},
        {RGB(0, 255, 0), 0.5, RGB(127, 255, 127)},
        {RGB(0, 0, 255), 0.5, RGB(127, 127, 255)},
        {RGB(255, 255, 0), 0.5, RGB(255, 255, 127)},
        {RGB(255, 128, 0), 0.9, RGB(255, 242, 229)},
        {RGB(0, 0, 0), 0.5, RGB(127, 127, 127)},
        {RGB(255, 255, 255), 0.5, RGB(127, 127, 127)},
        {RGB(0, 0, 0), 1.5, RGB(229, 229, 229)},
        {RGB(80, 80, 80), -0.1, RGB(229, 229, 229)},
        {RGB(255, 0, 0), std::numeric_limits<double>::quiet_NaN(), RGB(255, 229, 229)},
        {RGB(255, 0, 0), 1.0, RGB(255, 255, 255)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LightenColor(row.in, row.factor), row.out) << std::hex << row.in << " " << row.factor;
}

TEST(KTUtilitiesTest, LightenColorKeepsTheHueSector)
{
    // The strongest channel of a saturated colour stays at full strength and the weakest becomes
    // the whiteness, whatever the colour.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                // Greys have no strongest channel, so the rule below does not apply to them.
                if (r == g && g == b)
                    continue;
                const COLORREF out = LightenColor(RGB(r, g, b), 0.6);
                const int channels[] = {GetRValue(out), GetGValue(out), GetBValue(out)};
                EXPECT_EQ(std::max({channels[0], channels[1], channels[2]}), 255);
                // The weakest channel must become 153, the truncation of 0.6 × 255 = 153.
                EXPECT_EQ(std::min({channels[0], channels[1], channels[2]}), static_cast<int>(0.6 * 255.0));
            }
}

TEST(KTUtilitiesTest, ShellOpenHandsFilesAndAddressesToTheDesktop)
{
    // Records addresses with these schemes instead of opening them, for as long as the catcher
    // lives.
    const KTUrlCatcher catcher({"https", "http", "file"});
    ShellOpenMaximized("https://example.org/signup.html");
    ShellOpenMaximized("www.example.org");
    ShellOpenMaximized("/");
    ShellOpenMaximized("");
    // Four calls give three addresses. The bare host name gets a host, "/" becomes a local file,
    // and the empty string hands over nothing.
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0], QUrl("https://example.org/signup.html"));
    EXPECT_EQ(catcher.urls[1].host(), "www.example.org");
    EXPECT_TRUE(catcher.urls[2].isLocalFile());
}
