#pragma once
// The program's logging categories, one for each folder of src/, named "ktgraph3.<folder>".
// Warnings are on by default; QT_LOGGING_RULES="ktgraph3.*.debug=true" turns on the rest.
//
// A failure caught where it must go no further (an event handler, a paint, a drawing into a
// picture) is written to its folder's category with KTLogCaught. A failure the user must know of
// goes to the user instead: the model's messages, or a message box outside a paint.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(KTLogPlatform)
Q_DECLARE_LOGGING_CATEGORY(KTLogFoundation)
Q_DECLARE_LOGGING_CATEGORY(KTLogTypeset)
Q_DECLARE_LOGGING_CATEGORY(KTLogAxes)
Q_DECLARE_LOGGING_CATEGORY(KTLogAlgebra)
Q_DECLARE_LOGGING_CATEGORY(KTLogEvaluation)
Q_DECLARE_LOGGING_CATEGORY(KTLogImplicit)
Q_DECLARE_LOGGING_CATEGORY(KTLogEngine)
Q_DECLARE_LOGGING_CATEGORY(KTLogGraph)
Q_DECLARE_LOGGING_CATEGORY(KTLogUi)
Q_DECLARE_LOGGING_CATEGORY(KTLogApp)

/// Inside a catch block: warns through `category` that `task` failed ("painting the view"), with
/// the caught exception's own text when it has one. Never throws.
void KTLogCaught(const QLoggingCategory& category, const char* task) noexcept;
