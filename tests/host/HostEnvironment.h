#pragma once

#include "tools/hosting/PluginBundle.h"

namespace t9vhost
{
// The built bundle of that format, opened once and shared by all tests of the process.
const t9vhosting::PluginBundle& bundleUnderTest (t9vhosting::Format format);
} // namespace t9vhost
