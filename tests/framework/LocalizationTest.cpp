/*
 * Checks the localization component from language numbers and LANG detection through dictionary
 * parsing to text with filled placeholders. Tests that go through loading call ReadData on a world
 * with a fake loader, call Deliver, and then look at the one event the world recorded and at the
 * strings the component holds. The parsing test hands its text straight to ParseData. The language
 * must be set before a read, because it decides which Dictionary elements are taken. Strings pile
 * up in the component until they are removed, and LANG belongs to the whole process, so tests that
 * change it put it back.
 */
#include "framework/LocalizationComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/DataTestSupport.h"

using datatest::FakeLoader;
using datatest::World;
using framework::Language;
using framework::LanguageName;
using framework::LocalizationComponent;
using framework::ParseLanguage;

namespace {

// Each name is used twice, as input to ParseLanguage and as the folder in the asset path, so the
// spelling has to fit both.
const std::vector<std::string> kShippedLanguages{"English", "ChineseSimplified", "ChineseTraditional", "Korean"};
// Also serves as the expected entry count: a shipped dictionary must hold exactly these 22 keys,
// so a key added to the dictionaries has to be added here too.
const std::vector<std::string> kKeys{
    "Dialog.ConfirmButton", "Dialog.CancelButton", "Dialog.OtherButton", "ForceUpdate.Title", "ForceUpdate.Message",
    "ForceUpdate.UpdateButton", "ForceUpdate.QuitButton", "UpdateResourceViaCarrierDataNetwork.Title",
    "UpdateResourceViaCarrierDataNetwork.Message", "UpdateResourceViaCarrierDataNetwork.UpdateButton",
    "UpdateResourceViaCarrierDataNetwork.QuitButton", "UpdateResource.Tips", "NetworkTips.Title", "NetworkTips.Message",
    "NetworkTips.RetryButton", "NetworkTips.QuitButton", "Health.Title", "Health.Message", "Startup.Failed.Title",
    "Startup.Failed.Message", "Startup.Failed.RetryButton", "Startup.Failed.QuitButton"};

// A world whose root object carries a localization component that loads through the fake loader.
struct LocalizationWorld : World {
    LocalizationWorld() {
        localization = root->AddComponent<LocalizationComponent>();
        // Set explicitly so that results do not depend on the LANG of the machine that runs the
        // tests.
        localization->SetLanguage(Language::English);
        localization->SetLoadFunction(loader.Function());
        loader.extension = ".xml";
    }
    // Members are built before the constructor body runs, so the load function can be taken from
    // the loader there.
    FakeLoader loader;
    LocalizationComponent* localization = nullptr;
};

// Restores LANG when a test has changed it.
struct LangVariable {
    LangVariable() {
        // The value is copied because a later setenv may invalidate the pointer getenv returned.
        // When LANG is not set, saved stays empty.
        if (const char* v = std::getenv("LANG")) saved = v;
    }
    // Unset and empty are different states: without a saved value the variable is removed, while a
    // saved empty string is written back as an empty string. Being a destructor, it also runs when
    // a failed ASSERT leaves the test early.
    ~LangVariable() {
        if (saved)
            setenv("LANG", saved->c_str(), 1);
        else
            unsetenv("LANG");
    }
    std::optional<std::string> saved;
};

// The numbers are stored in settings and scene files, so the whole list is pinned here.
TEST(LocalizationTest, LanguageNumbersAndNames) {
    // A name's position is its number: ChineseSimplified stands at 8, English at 14, Korean at 28
    // and Vietnamese, the last, at 50. Inserting a name anywhere but at the end shifts the numbers
    // behind it.
    const std::vector<std::string> names{
        "Unspecified", "Afrikaans", "Albanian", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan",
        "ChineseSimplified", "ChineseTraditional", "Croatian", "Czech", "Danish", "Dutch", "English", "Estonian",
        "Faroese", "Finnish", "French", "Georgian", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
        "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Macedonian", "Malayalam",
        "Norwegian", "Persian", "Polish", "PortugueseBrazil", "PortuguesePortugal", "Romanian", "Russian",
        "SerboCroatian", "SerbianCyrillic", "SerbianLatin", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai",
        "Turkish", "Ukrainian", "Vietnamese"};
    // Fatal on purpose, since with a wrong length the loop below would pair names with numbers
    // that do not exist or leave some unchecked.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(framework::LanguageCount));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto language = static_cast<Language>(i);
        EXPECT_EQ(LanguageName(language), names[i]) << i;
        // The way back is checked too, so number to name to number must give the same language.
        EXPECT_EQ(ParseLanguage(names[i]), language) << names[i];
    }
    EXPECT_EQ(static_cast<int>(Language::ChineseSimplified), 8);
    EXPECT_EQ(static_cast<int>(Language::Korean), 28);
    // 51 is one past the last number, and such a value must give an empty name.
    EXPECT_EQ(LanguageName(static_cast<Language>(51)), "");
    // Parsing is exact. Different case, a trailing space, part of a name and a number written as
    // text are each turned down with nullopt.
    for (const char* notAName : {"english", "English ", "", "Chinese", "51"}) EXPECT_EQ(ParseLanguage(notAName), std::nullopt) << notAName;
}

TEST(LocalizationTest, SystemLanguageFromLang) {
    LangVariable restore;
    // Language and region have to match as whole parts: "kok_IN" starts with "ko" and "zh_CNX"
    // starts with "zh_CN", yet both must end at the English fallback. The encoding after the dot
    // makes no difference, and a bare "ko" is enough for Korean.
    const std::vector<std::pair<const char*, Language>> cases{
        {"zh_CN.UTF-8", Language::ChineseSimplified}, {"zh_CN", Language::ChineseSimplified},
        {"zh_TW.UTF-8", Language::ChineseTraditional}, {"ko_KR.UTF-8", Language::Korean},
        {"ko", Language::Korean}, {"en_US.UTF-8", Language::English},
        {"C.UTF-8", Language::English}, {"kok_IN", Language::English},
        {"zh_CNX", Language::English}, {"", Language::English}};
    for (auto& [lang, expected] : cases) {
        setenv("LANG", lang, 1);
        EXPECT_EQ(LocalizationComponent::SystemLanguage(), expected) << lang;
    }
    // An unset variable is a case of its own, because getenv then returns null instead of the
    // empty string tried in the loop.
    unsetenv("LANG");
    EXPECT_EQ(LocalizationComponent::SystemLanguage(), Language::English);
}

TEST(LocalizationTest, EditorLanguageOverridesTheSystemLanguage) {
    LangVariable restore;
    // A system language other than English lets a fallback be told apart from the case that asks
    // for English by number.
    setenv("LANG", "zh_TW.UTF-8", 1);
    struct Case {
        int editorLanguage;
        Language expected;
    };
    // 0 is Unspecified and quietly means the system language. 28 and 14 are real numbers and win
    // over LANG. 99 and -1 are outside the list, so they fall back to the system language as well,
    // but with a warning.
    for (const Case& c : {Case{0, Language::ChineseTraditional}, Case{28, Language::Korean}, Case{14, Language::English},
                          Case{99, Language::ChineseTraditional}, Case{-1, Language::ChineseTraditional}}) {
        World w;
        engine::SceneObject* holder = w.engine.CreateObject("Holder");
        // An inactive holder keeps Awake from running at AddComponent, which leaves time to assign
        // editorLanguage first.
        holder->SetActive(false);
        auto* localization = holder->AddComponent<LocalizationComponent>();
        localization->editorLanguage = c.editorLanguage;
        engine::LogCapture capture;
        holder->SetActive(true);  // Awake now, with the field set
        EXPECT_EQ(localization->Language(), c.expected) << c.editorLanguage;
        // Compares two booleans, so a warning for a valid number fails as surely as a missing one
        // for 99 or -1. The valid range is 0 to 50.
        EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "is not a language number"),
                  c.editorLanguage < 0 || c.editorLanguage > 50);
    }
}

TEST(LocalizationTest, OnlyTheCurrentLanguageIsReadAndLaterEntriesReplaceEarlierOnes) {
    LocalizationWorld w;
    // Two English dictionaries give Menu.Start, first as "Go" and then as "Start", so the result
    // shows which one wins. The skipped entries each break one condition: the wrong child element,
    // the wrong parent element, a language in the wrong case, and no language.
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<Dictionaries>
  <Dictionary Language="Korean">
    <String Key="Menu.Start" Value="시작" />
  </Dictionary>
  <Dictionary Language="English">
    <String Key="Menu.Start" Value="Go" />
    <String Key="Menu.Quit" Value="Quit &amp; leave" />
    <Note Key="Menu.Note" Value="skipped" />
  </Dictionary>
  <Other Language="English"><String Key="Menu.Other" Value="skipped" /></Other>
  <Dictionary Language="english"><String Key="Menu.Case" Value="skipped" /></Dictionary>
  <Dictionary><String Key="Menu.NoLanguage" Value="skipped" /></Dictionary>
  <Dictionary Language="English">
    <String Key="Menu.Start" Value="Start" />
    <String Key="Menu.Empty" Value="" />
  </Dictionary>
</Dictionaries>)";
    ASSERT_TRUE(w.localization->ParseData(text));
    EXPECT_EQ(w.localization->GetRawString("Menu.Start"), "Start");
    EXPECT_EQ(w.localization->GetRawString("Menu.Quit"), "Quit & leave");
    // HasRawString is needed here because GetRawString returns an empty string for a missing key
    // as well.
    EXPECT_TRUE(w.localization->HasRawString("Menu.Empty"));
    for (const char* skipped : {"Menu.Note", "Menu.Other", "Menu.Case", "Menu.NoLanguage"}) EXPECT_FALSE(w.localization->HasRawString(skipped)) << skipped;
    // Menu.Start counts once although it is given twice; Menu.Quit and the empty Menu.Empty make
    // three.
    EXPECT_EQ(w.localization->DictionaryCount(), 3);

    // Only the next read follows the new language. Menu.Quit has no Korean entry, so finding it
    // afterwards shows that neither the switch nor the read dropped the English strings.
    w.localization->SetLanguage(Language::Korean);
    ASSERT_TRUE(w.localization->ParseData(text));
    EXPECT_EQ(w.localization->GetRawString("Menu.Start"), "시작");
    EXPECT_EQ(w.localization->GetRawString("Menu.Quit"), "Quit & leave") << "a new read adds to what is there";

    EXPECT_TRUE(w.localization->RemoveRawString("Menu.Quit"));
    // The second removal finds nothing and must say so with false.
    EXPECT_FALSE(w.localization->RemoveRawString("Menu.Quit"));
    w.localization->RemoveAllRawStrings();
    EXPECT_EQ(w.localization->DictionaryCount(), 0);
}

TEST(LocalizationTest, BadDictionariesFailClearlyAndKeepWhatWasRead) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases{
        {"an unclosed element",
         "<Dictionaries>\n  <Dictionary Language=\"English\">\n    <String Key=\"A\" Value=\"a\" />\n</Dictionaries>\n",
         {"not well-formed XML", "offset", "(line 4, column"}},
        {"an unquoted attribute", "<Dictionaries>\n<Dictionary Language=English></Dictionary></Dictionaries>",
         {"not well-formed XML", "line 2, column"}},
        {"nothing but text", "Menu.Start=Start", {"not well-formed XML"}},
        {"an empty text", "", {"not well-formed XML"}},
        {"another root", "<Strings><Dictionary Language=\"English\" /></Strings>", {"expected the root element 'Dictionaries', got 'Strings'"}},
        {"a String without a Key",
         "<Dictionaries>\n<Dictionary Language=\"English\">\n  <String Key=\"B\" Value=\"b\" />\n  <String Value=\"a\" />\n</Dictionary></Dictionaries>",
         {"line 4, column", "non-empty Key and a Value"}},
        {"a String without a Value",
         "<Dictionaries><Dictionary Language=\"English\"><String Key=\"A\" /></Dictionary></Dictionaries>",
         {"line 1, column", "non-empty Key and a Value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalizationWorld w;
        // Present before the read, so the test can tell a failed read that leaves old strings
        // alone from one that wipes them.
        w.localization->AddRawString("Old", "kept");
        w.loader.texts["Localization/English/Dictionaries/Broken"] = c.text;
        engine::LogCapture capture;
        w.localization->ReadData("Localization/English/Dictionaries/Broken");
        w.Deliver();
        // Fatal because the lines below index the first event.
        ASSERT_EQ(w.Events().size(), 1u);
        EXPECT_EQ(w.Events()[0].name, "LoadDictionaryFailureEventArgs");
        const std::string& message = w.Events()[0].errorMessage;
        EXPECT_NE(message.find("Dictionary 'Localization/English/Dictionaries/Broken'"), std::string::npos) << message;
        for (const std::string& f : c.fragments) EXPECT_NE(message.find(f), std::string::npos) << message;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, message));
        // The one entry left is "Old"; nothing was added and nothing was lost.
        EXPECT_EQ(w.localization->DictionaryCount(), 1);
        EXPECT_FALSE(w.localization->HasRawString("B")) << "nothing of a failed read is kept";
    }
}

TEST(LocalizationTest, GetStringFillsPlaceholdersAndShowsMissingKeys) {
    LocalizationWorld w;
    w.localization->AddRawString("Tips", "{0}/{1} files, {2} of {3} ({4}) at {5}/s");
    w.localization->AddRawString("Swapped", "{1} before {0}");
    w.localization->AddRawString("Broken", "{0 and {1}");
    w.localization->AddRawString("Plain", "no {placeholder} filled");

    // Mixes integers, both kinds of string and a float in one call. The float has to come out as
    // 0.3, not with the extra digits that 0.3f gains when widened to double.
    EXPECT_EQ(w.localization->GetString("Tips", 3, 10, std::string("1.20 MB"), "4.00 MB", 0.3f, "512 Bytes"),
              "3/10 files, 1.20 MB of 4.00 MB (0.3) at 512 Bytes/s");
    EXPECT_EQ(w.localization->GetString("Swapped", "a", "b"), "b before a");
    EXPECT_EQ(w.localization->GetString("Plain"), "no {placeholder} filled") << "without arguments the raw text";
    // A missing key shows up in the text behind a marker, with or without arguments, while
    // GetRawString just gives an empty string.
    EXPECT_EQ(w.localization->GetString("Missing.Key"), "<NoKey>Missing.Key");
    EXPECT_EQ(w.localization->GetString("Missing.Key", 1), "<NoKey>Missing.Key");
    EXPECT_EQ(w.localization->GetRawString("Missing.Key"), "");

    engine::LogCapture capture;
    // Text that cannot be filled comes back raw, not half filled. "Broken" has an unclosed brace,
    // and "Swapped" needs arguments 0 and 1 but gets only one.
    EXPECT_EQ(w.localization->GetString("Broken", 1, 2), "{0 and {1}");
    EXPECT_EQ(w.localization->GetString("Swapped", "only one"), "{1} before {0}");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "'Broken'"));
}

TEST(LocalizationTest, ShippedDictionariesHaveEveryKeyInEveryLanguage) {
    // Read once, since this one file serves each language in turn: ParseData takes the part for
    // the language set on the component.
    const std::string builtin = datatest::ReadFile(datatest::kSourceDir / "config/Localization/BuiltinDictionary.xml");
    std::set<std::string> confirmButtons;
    for (const std::string& name : kShippedLanguages) {
        SCOPED_TRACE(name);
        LocalizationWorld w;
        // The optional is dereferenced unchecked, which holds because LanguageNumbersAndNames pins
        // these names as parseable.
        w.localization->SetLanguage(*ParseLanguage(name));
        const std::string asset = "Localization/" + name + "/Dictionaries/Default";
        w.localization->ReadData(asset, framework::AssetLoadType::Resources, 100, nullptr);
        w.Deliver();
        ASSERT_EQ(w.Events().size(), 1u);
        EXPECT_EQ(w.Events()[0].name, "LoadDictionarySuccessEventArgs") << w.Events()[0].errorMessage;
        // An empty result covers both a missing key and an empty text. Together with the count on
        // the next line it rules out extra keys too.
        for (const std::string& key : kKeys) EXPECT_FALSE(w.localization->GetRawString(key).empty()) << key;
        EXPECT_EQ(w.localization->DictionaryCount(), static_cast<int>(kKeys.size()));
        // A translation may put the six placeholders in any order but has to use each of them, so
        // every marker is searched for in the filled text.
        const std::string tips = w.localization->GetString("UpdateResource.Tips", "#0", "#1", "#2", "#3", "#4", "#5");
        for (int i = 0; i < 6; ++i) EXPECT_NE(tips.find("#" + std::to_string(i)), std::string::npos) << tips;
        confirmButtons.insert(w.localization->GetRawString("Dialog.ConfirmButton"));

        // The launch's built-in dictionary has the same keys and the same texts.
        std::map<std::string, std::string> fromFile;
        // Copied out before the strings are removed, to compare with the built-in texts below.
        for (const std::string& key : kKeys) fromFile[key] = w.localization->GetRawString(key);
        // Without this the strings from the file would stay and hide a key that the built-in
        // dictionary lacks.
        w.localization->RemoveAllRawStrings();
        ASSERT_TRUE(w.localization->ParseData(builtin));
        EXPECT_EQ(w.localization->DictionaryCount(), static_cast<int>(kKeys.size()));
        for (const std::string& key : kKeys) EXPECT_EQ(w.localization->GetRawString(key), fromFile[key]) << key;
    }
    // A set drops duplicates, so two languages sharing one confirm text would leave fewer than
    // four entries.
    EXPECT_EQ(confirmButtons.size(), kShippedLanguages.size()) << "each language has its own texts";
}

}  // namespace
