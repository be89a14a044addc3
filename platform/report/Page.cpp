// Look-ups over prepared pages, used by tests, previews and callers that
// read back what a report printed.
#include "platform/report/Page.h"

namespace report {

std::vector<const TDrawItem*> TPage::ItemsOf(const std::string& source) const {
    std::vector<const TDrawItem*> out;
    for (const TDrawItem& item : Items)
        if (item.Source == source) out.push_back(&item);
    return out;
}

std::vector<std::string> TPage::Texts() const {
    std::vector<std::string> out;
    for (const TDrawItem& item : Items)
        if (const auto* t = std::get_if<TDrawText>(&item.Item)) out.push_back(t->Text);
    return out;
}

}  // namespace report
