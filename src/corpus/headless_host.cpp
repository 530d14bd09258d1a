/*
 * Tracks the current record by index rather than by pointer, since a reload rebuilds the record
 * list and invalidates pointers that current() handed out earlier.
 */
#include "corpus/headless_host.h"

#include "corpus/loader.h"

namespace tesmara {

HeadlessHost::HeadlessHost(RootState& state, Dialogs& dialogs, const Clock& clock,
                           const Environment& env, QString lang)
    : state_(state), dialogs_(dialogs), clock_(clock), env_(env), lang_(std::move(lang)) {}

Record* HeadlessHost::current() {
  if (current_ < 0 || current_ >= static_cast<int>(records_.size())) return nullptr;
  return &records_[static_cast<size_t>(current_)];
}

void HeadlessHost::set_current(int index) { current_ = index; }

void HeadlessHost::refresh_all_data() {
  // The path is copied before the list is cleared, because current() points into that list.
  const QString remembered = current() ? current()->path : QString();
  records_.clear();
  index_.clear();
  _build_data(state_, records_, index_, &unnamed_files_);
  ++refresh_count_;
  // The first record is the fallback when the remembered path is gone; -1 means that nothing was
  // loaded.
  current_ = records_.empty() ? -1 : 0;
  for (size_t i = 0; i < records_.size(); ++i) {
    if (!remembered.isEmpty() && records_[i].path == remembered) {
      current_ = static_cast<int>(i);
      break;
    }
  }
  dirty_ = false;
  render_contradictions();
}

}  // namespace tesmara
