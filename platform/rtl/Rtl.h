// Umbrella header of the runtime library: exceptions, dates, currency,
// variants, string lists, formatting and text routines.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/Variant.h"
