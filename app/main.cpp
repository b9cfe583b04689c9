// The editor program. Until the window lands it lists the payload behind
// its own image, which is what the window will be built from.
#include <cstdio>

#include "payload/PayloadReader.h"
#include "payload/PropertyBagContents.h"
#include "runtime/core/Convert.h"

int main() {
  using namespace savepane;
  PropertyBagContents bag;
  bag.load(PayloadReader::read(PayloadReader::ownExecutablePath()));
  std::printf("%zu entries\n", bag.entries().size());
  for (const auto& e : bag.entries()) {
    const auto text = e.value.toText();
    std::printf("%s = %s\n", toUtf8(e.name).c_str(), text ? toUtf8(*text).c_str() : "(object)");
  }
  return 0;
}
