#pragma once
// The best few of any number of answers, in bounded memory: a scan offers
// each answer as it finds it and only the best `limit` are kept, while all
// are counted.
#include <cstdint>
#include <iterator>
#include <set>

namespace savepane::pack {

template <class Answer, class Before>
class FindBest {
 public:
  explicit FindBest(std::size_t limit) : limit_(limit) {}

  // Whether an answer of this rank could still be kept; lets a scan skip
  // building one that could not.
  bool wouldKeep(const Answer& a) const {
    return limit_ > 0 && (kept_.size() < limit_ || Before{}(a, *kept_.rbegin()));
  }
  void offer(const Answer& a) {
    ++count_;
    if (!wouldKeep(a)) return;
    kept_.insert(a);
    if (kept_.size() > limit_) kept_.erase(std::prev(kept_.end()));
  }
  const std::multiset<Answer, Before>& kept() const { return kept_; }
  std::uint64_t count() const { return count_; }

 private:
  std::size_t limit_;
  std::multiset<Answer, Before> kept_;
  std::uint64_t count_ = 0;
};

}  // namespace savepane::pack
