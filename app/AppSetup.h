#pragma once
// What every window of the program needs before it is created: one fixed
// style, so drawing is the same on every machine, and fonts that can show
// the payloads' CJK texts, with the face names payloads ask for mapped to
// installed faces.
class QApplication;

namespace savepane {

void setUpApplication(QApplication& app);

}  // namespace savepane
