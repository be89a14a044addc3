// The language dispatcher and the per-form translation components.
#include "platform/ui/Translation.h"

#include <algorithm>

#include "platform/rtl/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/cxGrid.h"

namespace ui {

// ---- TsiLangDispatcher ------------------------------------------------------------

TsiLangDispatcher::TsiLangDispatcher(TComponent* AOwner) : TComponent(AOwner) {
    // Three names, matching the 3 that TsiLang::NumOfLanguages answers without a dispatcher; a
    // language added here has to be added there too.
    names_.Add("Portuguese");
    names_.Add("Spanish");
    names_.Add("English");
}

TsiLangDispatcher::~TsiLangDispatcher() {
    // Clears each back pointer directly, because SetLangDispatcher(nullptr) would erase from
    // attached_ while this loop walks it. A TsiLang that outlives the dispatcher then finds null
    // in its own destructor and returns early.
    for (auto* lang : attached_) lang->dispatcher_ = nullptr;
    attached_.clear();
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
    if (language < 1 || language > NumOfLanguages() || language == active_) return;
    // Set before the loop, so a TsiLang that attaches from a handler during the switch already
    // picks up the new language.
    active_ = language;
    Changed("ActiveLanguage");
    auto attached = attached_;   // a handler may free a form
    // Walks the copy but looks each pointer up in the live list before using it: a TsiLang
    // destroyed by an earlier handler has removed itself from attached_, and its copied pointer
    // must not be followed.
    for (auto* lang : attached)
        if (std::find(attached_.begin(), attached_.end(), lang) != attached_.end()) lang->SetActiveLanguage(language);
    if ((ComponentState() & (csLoading | csDestroying)) == 0) OnChangeLanguage(this);
}

TsiLang* TsiLangDispatcher::Attached(int index) const {
    // Positions here count from 0, unlike language numbers, which start at 1.
    if (index < 0 || index >= AttachedCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return attached_[static_cast<size_t>(index)];
}

// ---- TsiLang ------------------------------------------------------------------------

TsiLang::TsiLang(TComponent* AOwner) : TComponent(AOwner) {}

// Going through the setter takes this object out of the dispatcher's list, which would otherwise
// keep a dangling pointer.
TsiLang::~TsiLang() { SetLangDispatcher(nullptr); }

// Leaves the old dispatcher's list before joining the new one, so an object is in one list at
// most. Detaching with null keeps the current language and the texts already shown.
void TsiLang::SetLangDispatcher(TsiLangDispatcher* dispatcher) {
    if (dispatcher == dispatcher_) return;
    if (dispatcher_) {
        auto& list = dispatcher_->attached_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    dispatcher_ = dispatcher;
    if (!dispatcher_) return;
    dispatcher_->attached_.push_back(this);
    // A form being built takes the language when it is loaded.
    if (!Loading()) SetActiveLanguage(dispatcher_->ActiveLanguage());
}

int TsiLang::NumOfLanguages() const { return dispatcher_ ? dispatcher_->NumOfLanguages() : 3; }

void TsiLang::SetActiveLanguage(int language) {
    if (language < 1 || language > NumOfLanguages() || language == active_) return;
    // Must precede Translate, since Apply picks its texts by active_. The event comes last, so a
    // handler sees the form already translated.
    active_ = language;
    Translate();
    if ((ComponentState() & (csLoading | csDestroying)) == 0) OnChangeLanguage(this);
}

void TsiLang::Loaded() {
    TComponent::Loaded();
    // The form's design texts are language 1's.
    if (dispatcher_) SetActiveLanguage(dispatcher_->ActiveLanguage());
}

// An empty or absent translation falls back to the first text. With {"Sim", "", "Yes"}, language 3
// gives "Yes", while 2 (empty) and 4 (past the end) both give "Sim".
std::string TsiLang::TextIn(const std::vector<std::string>& texts, int language) {
    size_t index = static_cast<size_t>(language - 1);
    if (language >= 1 && index < texts.size() && !texts[index].empty()) return texts[index];
    return texts.empty() ? std::string() : texts.front();
}

// Adds an entry or replaces the texts of the one with the same component and property, ignoring
// case, so each pair stays unique and a later call wins.
void TsiLang::Put(std::vector<TEntry>& list, const std::string& component, const std::string& property,
                  std::vector<std::string> texts) {
    for (auto& entry : list)
        if (rtl::SameText(entry.Component, component) && rtl::SameText(entry.Property, property)) {
            entry.Texts = std::move(texts);
            return;
        }
    list.push_back({component, property, std::move(texts)});
}

// The result points into the vector, so it must not be kept across a Put, which may reallocate the
// list.
const TsiLang::TEntry* TsiLang::FindEntry(const std::vector<TEntry>& list, const std::string& component,
                                          const std::string& property) {
    for (const auto& entry : list)
        if (rtl::SameText(entry.Component, component) && rtl::SameText(entry.Property, property)) return &entry;
    return nullptr;
}

void TsiLang::AddProperty(const std::string& component, const std::string& property, std::vector<std::string> texts) {
    // "Text" is stored as "Caption", so both names share one entry; Apply acts only on Caption and
    // Hint.
    std::string name = rtl::SameText(property, "Text") ? "Caption" : property;
    Put(properties_, component, name, std::move(texts));
    // In language 1 the design texts are already showing. FindEntry can't return null here, as Put
    // has just stored this pair.
    if (active_ != 1) Apply(*FindEntry(properties_, component, name));
}

std::string TsiLang::PropertyText(const std::string& component, const std::string& property, int language) const {
    const TEntry* entry = FindEntry(properties_, component, rtl::SameText(property, "Text") ? "Caption" : property);
    return entry ? TextIn(entry->Texts, language) : std::string();
}

void TsiLang::AddString(const std::string& key, std::vector<std::string> texts) {
    // Strings and message captions use the same entry type as properties, with the key as
    // component and an empty property.
    Put(strings_, key, {}, std::move(texts));
}

std::string TsiLang::GetText(const std::string& key) const {
    const TEntry* entry = FindEntry(strings_, key, {});
    if (!entry) return {};
    // No fallback, unlike GetTextOrDefault: with {"Sim", ""} and language 2 this returns an empty
    // string, where the other returns "Sim".
    size_t index = static_cast<size_t>(active_ - 1);
    return index < entry->Texts.size() ? entry->Texts[index] : std::string();
}

std::string TsiLang::GetTextOrDefault(const std::string& key) const {
    const TEntry* entry = FindEntry(strings_, key, {});
    return entry ? TextIn(entry->Texts, active_) : std::string();
}

void TsiLang::AddMessageCaption(const std::string& name, std::vector<std::string> texts) {
    Put(captions_, name, {}, std::move(texts));
}

std::string TsiLang::MessageCaption(const std::string& name) const {
    const TEntry* entry = FindEntry(captions_, name, {});
    return entry ? TextIn(entry->Texts, active_) : std::string();
}

void TsiLang::ApplyMessageCaptions(TDialogRequest& request) const {
    // Only this kind gets a translated title; other requests keep the caption they came with.
    if (request.Kind == TDialogKind::MessageDlg) {
        const char* title = request.Type == TMsgDlgType::mtWarning       ? "Warning"
                            : request.Type == TMsgDlgType::mtError       ? "Error"
                            : request.Type == TMsgDlgType::mtInformation ? "Information"
                            : request.Type == TMsgDlgType::mtConfirmation ? "Confirm"
                                                                          : "";
        std::string text = *title ? MessageCaption(title) : std::string();
        if (!text.empty()) request.Caption = text;
    }
    // Covers every listed result whether or not the dialog shows that button. One without a stored
    // caption is left untouched.
    for (TModalResult result : {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll,
                                mrYesToAll, mrClose}) {
        std::string text = MessageCaption(ButtonName(result));
        if (!text.empty()) request.ButtonCaptions[result] = text;
    }
}

TModalResult TsiLang::MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                                 TMsgDlgBtnDefault defaultButton) const {
    TDialogRequest request = MessageDlgRequest(message, type, buttons, defaultButton);
    ApplyMessageCaptions(request);
    return Application->Interaction().ShowDialog(request);
}

int TsiLang::MessageBox(const std::string& text, const std::string& caption, int flags) const {
    TDialogRequest request = Application->MessageBoxRequest(text, caption, flags);
    // Has to follow the building of the request, as it overwrites captions in it.
    ApplyMessageCaptions(request);
    return Application->Interaction().ShowDialog(request);
}

TComponent* TsiLang::Target(const std::string& component) const {
    TComponent* form = Owner();
    if (!form) return nullptr;
    // An empty component name means the form itself, as does the form's own name.
    if (component.empty() || rtl::SameText(component, form->Name())) return form;
    return form->FindComponent(component);
}

void TsiLang::Apply(const TEntry& entry) {
    TComponent* target = Target(entry.Component);
    if (!target) return;   // a component the descendant does not have
    // Empty only when the entry has no texts or its first one is also blank; the caption or hint
    // is then cleared.
    std::string text = TextIn(entry.Texts, active_);
    bool caption = rtl::SameText(entry.Property, "Caption");
    bool hint = rtl::SameText(entry.Property, "Hint");
    if (auto* control = dynamic_cast<TControl*>(target)) {
        if (caption) control->SetCaption(text);
        if (hint) control->SetHint(text);
    } else if (auto* item = dynamic_cast<TMenuItem*>(target)) {
        if (caption) item->SetCaption(text);
        if (hint) item->SetHint(text);
    } else if (auto* column = dynamic_cast<TcxGridColumn*>(target)) {
        // Columns and levels take only a caption, so a Hint entry for them has no effect.
        if (caption) column->SetCaption(text);
    } else if (auto* level = dynamic_cast<TcxGridLevel*>(target)) {
        if (caption) level->SetCaption(text);
    }
}

void TsiLang::Translate() {
    // Rewrites every stored property, language 1 included, so going back to language 1 restores
    // only texts that were registered with AddProperty.
    for (const auto& entry : properties_) Apply(entry);
    Changed("ActiveLanguage");
}

}  // namespace ui
