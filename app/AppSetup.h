#pragma once
// What every window of the program needs before it is created: one fixed
// style, so drawing is the same on every machine, and fonts that can show
// the payloads' CJK texts, with the face names payloads ask for mapped to
// installed faces, and the user's language for Qt's dialogs and the
// program's own messages.
class QApplication;

namespace savepane {

void setUpApplication(QApplication& app);

}  // namespace savepane
