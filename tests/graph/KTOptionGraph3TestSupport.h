#pragma once
// The settings of a graph as its tests and the writer of the settings-file fuzzer's seeds make
// them.

#include "foundation/KTOptionStore.h"
#include "graph/KTOptionGraph3.h"

#include <string>

namespace kttest {

/// A record with a different value in every kind of member, nested records included.
inline KTOptionGraph3 ChangedGraphOptions()
{
    KTOptionGraph3 options;
    options.m_autoScale.m_value = 1;
    options.m_functions[3].m_pen.m_value = KTLogPen(1, 0x10001, RGB(1, 2, 3), 35.25);
    options.m_functions[9].m_vAsym.m_value = 0;
    options.m_axes.m_showGrid.m_value = 1;
    options.m_axes.m_xMinShowS.SetValue("-2pi");
    options.m_annotation.m_anchorGap.m_value = 77;
    options.m_derivative.m_pen.m_value.m_color = RGB(0, 128, 0);
    options.m_integral.m_showArea.m_value = 0;
    options.m_integral.m_brush.m_value = KTLogBrush(1, 2, RGB(7, 8, 9), 3);
    options.m_frOnly.m_value = 0;
    options.m_frAgree.m_value = 0;
    options.m_frBrush.m_value = KTLogBrush(0, 3, RGB(4, 5, 6), 0);
    options.m_frDivisions.m_value = 123;
    options.m_frSolid.m_value = 0;
    options.m_frPixel.m_value = RGB(9, 9, 9);
    options.m_replacePlusMinusOnDisplay.m_value = 0;
    options.m_allowPreferenceChanges.m_value = 0;
    options.m_rightClickOnAxes.m_value = 1;
    options.m_poi.m_name[2].SetValue("Flat");
    options.m_msgArea.SetValue("Fl\xE4"
                               "che = ");
    options.m_dpArea.m_value = 7;
    options.m_msgyAxis.SetValue(" (Y)");
    options.m_msgDeriv1.SetValue("d1");
    options.m_msgDeriv2.SetValue("d2");
    options.m_msgRightClick.SetValue("right");
    options.m_msgNegativeArm.SetValue(" (-)");
    options.m_msgPositiveArm.SetValue(" (+)");
    return options;
}

/// The settings text the record writes into an empty store.
inline std::string SettingsText(KTOptionGraph3 options, bool writeDefaults)
{
    KTOptionStore store;
    store.m_location = 4;
    options.SaveSettings(store, writeDefaults);
    return store.ToText();
}

} // namespace kttest
