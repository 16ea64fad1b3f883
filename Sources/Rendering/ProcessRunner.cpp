/*
 * Builds the launch error from its error number and message text.
 */
#include "Rendering/ProcessRunner.h"

namespace vorla {

ProcessLaunchError::ProcessLaunchError(int errorNumber, const QString &message)
    : std::runtime_error(message.toStdString()), m_errorNumber(errorNumber) {}

} // namespace vorla
