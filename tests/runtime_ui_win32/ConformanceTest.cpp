// The interface's cases that both backends' suites run (tests/support/*Cases.h),
// here on the Win32 backend; the Qt suite runs the same over its widgets.
// Message boxes, which take the activation, run with the dialog tests
// (ConformanceDialogTest.cpp).
#include "support/DialogRecordCases.h"
#include "support/FormCases.h"
#include "support/StandardControlCases.h"
#include "support/StyleWordCases.h"
#include "support/SurfaceCases.h"
#include "support/TimerCases.h"
