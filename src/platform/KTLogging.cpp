/*
 * Defines one logging category for each source folder, plus a helper for catch blocks that reports
 * a failure through one of them. The helper rethrows the exception being handled so that, when it
 * is a std::exception, its what() text can be added to the warning.
 */
#include "platform/KTLogging.h"

#include <exception>

Q_LOGGING_CATEGORY(KTLogPlatform, "ktgraph3.platform")
Q_LOGGING_CATEGORY(KTLogFoundation, "ktgraph3.foundation")
Q_LOGGING_CATEGORY(KTLogTypeset, "ktgraph3.typeset")
Q_LOGGING_CATEGORY(KTLogAxes, "ktgraph3.axes")
Q_LOGGING_CATEGORY(KTLogAlgebra, "ktgraph3.algebra")
Q_LOGGING_CATEGORY(KTLogEvaluation, "ktgraph3.evaluation")
Q_LOGGING_CATEGORY(KTLogImplicit, "ktgraph3.implicit")
Q_LOGGING_CATEGORY(KTLogEngine, "ktgraph3.engine")
Q_LOGGING_CATEGORY(KTLogGraph, "ktgraph3.graph")
Q_LOGGING_CATEGORY(KTLogUi, "ktgraph3.ui")
Q_LOGGING_CATEGORY(KTLogApp, "ktgraph3.app")

void KTLogCaught(const QLoggingCategory& category, const char* task) noexcept
{
    const std::exception_ptr caught = std::current_exception();
    try {
        try {
            // Outside any catch block, current_exception is null, so nothing is rethrown and the
            // plain warning is written.
            if (caught)
                std::rethrow_exception(caught);
            qCWarning(category, "%s failed", task);
        } catch (const std::exception& error) {
            qCWarning(category, "%s failed: %s", task, error.what());
        } catch (...) {
            qCWarning(category, "%s failed", task);
        }
    } catch (...) {
        // Out of memory while writing the warning: the failure goes unrecorded, and no further.
    }
}
