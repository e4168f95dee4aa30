/*
 * Wraps escaped strings in real bold tags and reads back what the label shows, so both the visible
 * text and its style prove that markup inside the string stays inert.
 */
#include "framework/util/RichText.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace Testing
{
    class RichTextTest : public EngineFixture
    {
    };

    TEST_F(RichTextTest, AnEscapedTextShowsAsWrittenInARichTextLabel)
    {
        auto* label = Platform::GameObject::Create("Label")->AddComponent<Platform::UI::Label>();
        const char* const texts[] = {
            "Eve",
            "<b>Eve</b>",
            "<color=#FF0000>red</color><size=200>",
            // Texts that try to end the unparsed span early.
            "</noparse><b>bold</b>",
            "<noparse>x</noparse><i>y",
            "a < b <",
            "",
        };
        for (const char* text : texts)
        {
            SCOPED_TRACE(text);
            // The outer tags are live markup. If Escape let the `</b>` in "<b>Eve</b>" through,
            // bold would end early and later characters would fail the style check below.
            label->SetText("<b>" + CoreFramework::RichText::Escape(text) + "</b>");
            EXPECT_EQ(label->GetParsedText(), text);
            for (const auto& character : label->Characters()) EXPECT_TRUE(character.bold) << "the text's tags changed the style";
        }
        label->SetText("<noparse><b>open");
        EXPECT_EQ(label->GetParsedText(), "<b>open") << "an unclosed span runs to the end";
    }
}
