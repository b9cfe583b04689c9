#pragma once
// Records the calls of a handler a control is given (setOnClick,
// setOnPropertyChanged, the frame's events), one list of arguments per
// call, as QSignalSpy does for a signal: count(), at(i).at(j).
#include <functional>
#include <string>

#include <QList>
#include <QString>
#include <QVariant>

namespace savepane::test {

class CallSpy : public QList<QVariantList> {
 public:
  // A handler taking `Args` that records each call here; the spy must
  // outlive whoever holds it.
  template <class... Args>
  std::function<void(Args...)> handler() {
    return [this](Args... args) { append(QVariantList{variant(args)...}); };
  }

 private:
  template <class T>
  static QVariant variant(const T& value) {
    return QVariant::fromValue(value);
  }
  static QVariant variant(const std::u16string& text) { return QString::fromStdU16String(text); }
};

}  // namespace savepane::test
