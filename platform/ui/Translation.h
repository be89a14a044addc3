// Translation components: a language dispatcher (languages numbered from
// 1, the first being the design language) and the per-form translation
// components attached to it. A translation component holds, per language,
// texts of its form's components (captions, hints), a string table the
// code reads (IDS_0, IDS_1 ...) and the captions of the standard message
// boxes; switching the dispatcher's language puts that language's texts on
// every attached form. A language that has no text for an entry shows the
// first language's.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"
#include "platform/ui/Interaction.h"

namespace ui {

class TsiLang;

class TsiLangDispatcher : public TComponent {
public:
    explicit TsiLangDispatcher(TComponent* AOwner);
    ~TsiLangDispatcher() override;

    // Names of the languages, in order (language 1 first).
    rtl::TStrings& LangNames() { return names_; }
    const rtl::TStrings& LangNames() const { return names_; }
    int NumOfLanguages() const { return names_.Count(); }
    int ActiveLanguage() const { return active_; }
    // Switches every attached component; a number outside 1 to
    // NumOfLanguages is ignored (the active language stays).
    void SetActiveLanguage(int language);

    int AttachedCount() const { return static_cast<int>(attached_.size()); }
    TsiLang* Attached(int index) const;

    TNotifyEvent OnChangeLanguage;

private:
    friend class TsiLang;
    rtl::TStringList names_;
    std::vector<TsiLang*> attached_;
    int active_ = 1;
};

class TsiLang : public TComponent {
public:
    explicit TsiLang(TComponent* AOwner);
    ~TsiLang() override;

    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    // Attaches to the dispatcher; once the form is built its texts follow
    // the dispatcher's language.
    void SetLangDispatcher(TsiLangDispatcher* dispatcher);
    // The dispatcher's number of languages (3 without a dispatcher).
    int NumOfLanguages() const;
    int ActiveLanguage() const { return active_; }
    // Puts that language's texts on the form; numbers out of range are ignored.
    void SetActiveLanguage(int language);

    // Texts of a property of one of the form's components, language 1 first.
    // The component is named as on the form; "" (or the form's name) is
    // the form itself. Properties: "Caption" (also "Text") and "Hint".
    void AddProperty(const std::string& component, const std::string& property, std::vector<std::string> texts);
    void AddCaption(const std::string& component, std::vector<std::string> texts) {
        AddProperty(component, "Caption", std::move(texts));
    }
    void AddHint(const std::string& component, std::vector<std::string> texts) {
        AddProperty(component, "Hint", std::move(texts));
    }
    // The text of a property in a language (language 1's when it has none).
    std::string PropertyText(const std::string& component, const std::string& property, int language) const;

    // The string table.
    void AddString(const std::string& key, std::vector<std::string> texts);
    // The key's text in the active language ("" when it has none).
    std::string GetText(const std::string& key) const;
    // The key's text in the active language, or in language 1 when that
    // language has none.
    std::string GetTextOrDefault(const std::string& key) const;

    // Captions of the standard message boxes and their buttons, by name
    // ("Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All",
    // "Warning", "Error", "Information", "Confirm" ...).
    void AddMessageCaption(const std::string& name, std::vector<std::string> texts);
    // The caption in the active language (language 1's when it has none;
    // "" for a name never added).
    std::string MessageCaption(const std::string& name) const;
    // Puts the active language's captions on a message box: its buttons
    // and, for a message dialog, the title of its type ("Warning", "Error",
    // "Information", "Confirm").
    void ApplyMessageCaptions(TDialogRequest& request) const;
    // MessageDlg and Application->MessageBox with those captions.
    TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                            TMsgDlgBtnDefault defaultButton = TMsgDlgBtnDefault::First) const;
    int MessageBox(const std::string& text, const std::string& caption, int flags) const;

    // Puts the active language's texts on the form again.
    void Translate();

    TNotifyEvent OnChangeLanguage;

protected:
    void Loaded() override;

private:
    friend class TsiLangDispatcher;
    struct TEntry {
        std::string Component, Property;
        std::vector<std::string> Texts;
    };
    static std::string TextIn(const std::vector<std::string>& texts, int language);
    static void Put(std::vector<TEntry>& list, const std::string& component, const std::string& property,
                    std::vector<std::string> texts);
    static const TEntry* FindEntry(const std::vector<TEntry>& list, const std::string& component,
                                   const std::string& property);
    TComponent* Target(const std::string& component) const;
    void Apply(const TEntry& entry);
    TsiLangDispatcher* dispatcher_ = nullptr;
    std::vector<TEntry> properties_;
    std::vector<TEntry> strings_;
    std::vector<TEntry> captions_;
    int active_ = 1;
};

}  // namespace ui
