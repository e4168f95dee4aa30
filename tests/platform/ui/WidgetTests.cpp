/*
 * Exercises toggles, sliders, labels, cameras, sprites and tween shortcuts on live engine objects.
 * Tests change state through setters, or inject pointer input and run Step so that a frame
 * delivers it; tweens likewise advance only through Step. Pointer positions are screen pixels, so
 * an element centred in a layer is hit at (540, 960) and an anchored offset adds to that.
 * Callbacks append to a vector owned by the test, which lets it check which events fired, in what
 * order, and that the silent setters fired none.
 */
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenShortcuts.h"
#include "UiFixture.h"

#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    class WidgetTest : public Testing::UiFixture
    {
    protected:
        // Puts the toggle on a 100 by 100 element and logs each change as its name plus ".on" or
        // ".off", so one vector shows the order of events across several toggles. The name is
        // captured by copy but the vector by reference, so the vector must outlive the last event.
        Toggle* MakeToggle(GameObject* parent, const std::string& name, std::vector<std::string>& changes, Vector2 position = {})
        {
            RectTransform* rect = Element(parent, name, {100, 100}, position);
            auto* toggle = rect->GetGameObject().AddComponent<Toggle>();
            toggle->OnValueChanged.Add([&changes, name](bool on) { changes.push_back(name + (on ? ".on" : ".off")); });
            return toggle;
        }
    };
}

// Goes from the silent setter to the notifying one and then to a tap, so the single "Agree.off"
// entry can only come from the tap. The graphic's enabled state must follow the toggle in each
// case, even when no event is sent.
TEST_F(WidgetTest, ToggleFlipsOnClickAndCanBeSetWithoutAnEvent)
{
    std::vector<std::string> changes;
    GameObject* layer = Layer("Canvas");
    Toggle* toggle = MakeToggle(layer, "Agree", changes);
    auto* check = Element(&toggle->GetGameObject(), "Check", {50, 50})->GetComponent<Image>();
    // The check mark covers the centre of the toggle, where the taps land, so it is taken out of
    // raycasting to leave the hit to the toggle's own image.
    check->SetRaycastTarget(false);
    toggle->SetGraphic(check);
    EXPECT_FALSE(check->IsEnabled());

    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOn(true); // no change, no event
    EXPECT_TRUE(changes.empty());

    Input::TapAt(540, 960);
    Step();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->IsEnabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Agree.off"}));

    toggle->SetInteractable(false);
    Input::TapAt(540, 960);
    Step();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(changes.size(), 1u);
}

// Turning B on first turns A off, hence "A.off" before "B.on". While switching off is not allowed,
// neither the setter nor a tap can clear the last toggle, and the refused attempts add no events.
TEST_F(WidgetTest, ToggleGroupKeepsOneToggleOn)
{
    std::vector<std::string> changes;
    GameObject* layer = Layer("Canvas");
    auto* group = layer->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle(layer, "A", changes, {-200, 0});
    Toggle* b = MakeToggle(layer, "B", changes, {200, 0});
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"A.on", "A.off", "B.on"}));
    b->SetIsOn(false); // the last one on stays on
    EXPECT_TRUE(b->IsOn());
    // B sits 200 to the right of the centre, so 540 + 200 = 740 hits it.
    Input::TapAt(740, 960);
    Step();
    EXPECT_TRUE(b->IsOn());
    EXPECT_EQ(changes.size(), 3u);

    group->SetAllowSwitchOff(true);
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetTest, LabelParsesRichTextIntoStyledCharacters)
{
    GameObject* object = GameObject::Create("Label");
    auto* label = object->AddComponent<Label>();
    label->SetColor(Color32(255, 255, 255, 128));
    // The literal is split after \xA9 because a hex escape takes every hex digit that follows, and
    // the "d" would become part of it. The unknown <foo> and the unfinished "<b" are kept as plain
    // text.
    label->SetText("<b>Hi</b> <color=#FF0000>r\xC3\xA9" "d</color><br><size=50%>x</size> <foo> a<b");
    EXPECT_EQ(label->GetParsedText(), "Hi r\xC3\xA9" "d\nx <foo> a<b");
    const auto& characters = label->Characters();
    // Characters are counted after decoding, so the two bytes of the accented letter are one entry
    // at index 4. The line break from <br> takes index 6, and "<foo>" fills 9 to 13.
    ASSERT_EQ(label->CharacterCount(), 18u);
    EXPECT_TRUE(characters[0].bold);
    EXPECT_FALSE(characters[2].isVisible); // the space
    EXPECT_FALSE(characters[3].bold);
    EXPECT_EQ(characters[4].character, U'\u00E9');
    // The six-digit colour tag replaces red, green and blue but keeps the label's own alpha of
    // 128.
    EXPECT_EQ(characters[4].vertexColors[3], Color32(255, 0, 0, 128));
    EXPECT_EQ(characters[6].character, U'\n');
    EXPECT_FLOAT_EQ(characters[7].fontSize, 18);
    EXPECT_EQ(characters[8].vertexColors[0], Color32(255, 255, 255, 128));

    label->SetRichText(false);
    EXPECT_EQ(label->GetParsedText(), label->GetText());
}

// Works through the Graphic base to show that alpha set there reaches the label's characters: at
// alpha 0 none counts as visible, and after the fade both do.
TEST_F(WidgetTest, LabelColourSetAsAGraphicReachesItsCharacters)
{
    auto* label = GameObject::Create("Label")->AddComponent<Label>();
    label->SetText("ab");
    Graphic& graphic = *label;
    graphic.SetAlpha(0);
    EXPECT_EQ(label->GetColor().a, 0);
    EXPECT_EQ(label->VisibleCharacterCount(), 0u);
    // Writes the colours of the second character alone; UpdateVertexData then applies them, and
    // the visible count rises to one while the label's own alpha is still 0.
    label->Characters()[1].vertexColors.fill(Color32(255, 255, 255, 200));
    label->UpdateVertexData();
    EXPECT_EQ(label->VisibleCharacterCount(), 1u);
    EXPECT_EQ(label->VertexDataUpdates(), 1);
    TweenShortcuts::Fade(graphic, 1, 1);
    // A one-second tween takes 60 default frames, so 61 runs one past its end.
    Step(61);
    EXPECT_EQ(label->GetColor(), Color32(255, 255, 255, 255));
    EXPECT_EQ(label->VisibleCharacterCount(), 2u);
}

// Projects points to the screen and back for upright, offset and rotated cameras in portrait and
// landscape. The orthographic size is half the visible height: with size 5 on a 1920 high screen,
// a point 5 units above the camera lands at 960 + 960 = 1920.
TEST_F(WidgetTest, CameraProjectionRoundTrips)
{
    struct Case
    {
        Vector3 position;
        float rotation;
        float size;
        int width, height;
    };
    const Case cases[] = {
        {{0, 0, -10}, 0, 5, 1080, 1920},
        {{12.5f, -3, -10}, 0, 8, 1080, 1920},
        {{-4, 7, -20}, 30, 6.5f, 1920, 1080},
    };
    const Vector3 points[] = {{0, 0, 0}, {3.25f, -1.5f, 0}, {-20, 40, 5}};
    for (const Case& c : cases)
    {
        // The size stays in force after the loop; the fixture's SetUp resets the screen for the
        // next test.
        Screen::SetSize(c.width, c.height);
        GameObject* object = GameObject::Create("Camera");
        auto* camera = object->AddComponent<Camera>();
        object->GetTransform().SetPosition(c.position);
        object->GetTransform().SetLocalRotation(c.rotation);
        camera->SetOrthographicSize(c.size);
        for (Vector3 p : points)
        {
            Vector3 screen = camera->WorldToScreenPoint(p);
            Vector3 back = camera->ScreenToWorldPoint(screen);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-3f);
            // Screen z carries the depth from the camera, which the way back needs to restore the
            // point's z. A point at z 5 seen from z -10 has depth 15.
            EXPECT_NEAR(screen.z, p.z - c.position.z, 1e-4f);
        }
        // The camera's own position is the centre of the screen, and the top
        // edge lies one orthographic size above it.
        Vector3 centre = camera->WorldToScreenPoint(c.position);
        EXPECT_NEAR(centre.x, c.width / 2.0f, 1e-2f);
        EXPECT_NEAR(centre.y, c.height / 2.0f, 1e-2f);
        // With a rotated camera the world's up is no longer the screen's up, so the top edge is
        // checked for unrotated cases only.
        if (c.rotation == 0)
        {
            Vector3 top = camera->WorldToScreenPoint(c.position + Vector3(0, c.size, 0));
            EXPECT_NEAR(top.y, static_cast<float>(c.height), 1e-2f);
        }
        Object::Destroy(object);
        Step();
    }
}

TEST_F(WidgetTest, MainCameraPrefersTheOneMarkedMain)
{
    auto* plain = GameObject::Create("A")->AddComponent<Camera>();
    plain->SetMain(false);
    auto* main = GameObject::Create("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    // With the marked camera's object inactive, the lookup falls back to an active camera even
    // though that one is unmarked.
    main->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), plain);
}

TEST_F(WidgetTest, SpriteRendererDrawnSizeComesFromItsSpriteUnlessSet)
{
    auto* renderer = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->Size(), Vector2(1, 1));
    // The size comes from the sprite's rectangle at 100 pixels to the unit, so 250 by 100 pixels
    // gives 2.5 by 1. No texture is needed for this.
    renderer->SetSprite(std::make_shared<Sprite>(nullptr, Rect(0, 0, 250, 100), Vector2(0, 0)));
    EXPECT_EQ(renderer->Size(), Vector2(2.5f, 1));
    renderer->GetGameObject().GetTransform().SetLocalScale({2, 2, 1});
    renderer->GetGameObject().GetTransform().SetPosition({1, 1, 0});
    EXPECT_EQ(renderer->WorldBounds(), Rect(1, 1, 5, 2)); // pivot at the sprite's bottom-left
    renderer->SetSize({4, 4});
    EXPECT_EQ(renderer->Size(), Vector2(4, 4));
}

// Runs five linear tweens on one object to their midpoint, where each value is halfway between
// start and target, then destroys the object and checks that none stays active.
TEST_F(WidgetTest, ShortcutTweensDriveTheirPropertiesAndStopWithTheirObject)
{
    GameObject* layer = Layer("Canvas");
    RectTransform* rect = Element(layer, "Popup", {100, 100});
    GameObject& popup = rect->GetGameObject();
    auto* layerOfPopup = popup.AddComponent<UILayer>();
    TweenShortcuts::Scale(popup.GetTransform(), 2.0f, 1).SetEase(Ease::Linear);
    // The turn from 0 to 350 goes through -10, so the midpoint is -5 and not 175.
    TweenShortcuts::Rotate(popup.GetTransform(), 350, 1).SetEase(Ease::Linear); // the short way: -10 degrees
    TweenShortcuts::Fade(*layerOfPopup, 0, 1).SetEase(Ease::Linear);
    TweenShortcuts::AnchorPosition(*rect, {100, 0}, 1).SetEase(Ease::Linear);
    Tween colour = TweenShortcuts::Color(*popup.GetComponent<Image>(), Color(1, 0, 0, 1), 1).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(popup.GetTransform().LocalScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(popup.GetTransform().Rotation(), -5, 1e-3f);
    EXPECT_NEAR(layerOfPopup->Opacity(), 0.5f, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(popup.GetComponent<Image>()->GetColor().g, 0.5f, 1e-3f);
    Object::Destroy(&popup);
    Step(60);
    EXPECT_FALSE(colour.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(WidgetTest, SliderFollowsTheFingerAndCanBeSetWithoutAnEvent)
{
    GameObject* layer = Layer("Canvas");
    // 800 wide around the screen's centre: x 140 is its minimum, 940 its maximum.
    RectTransform* rect = Element(layer, "Slider", {800, 80});
    auto* slider = rect->GetGameObject().AddComponent<Slider>();
    RectTransform* fill = Element(&rect->GetGameObject(), "Fill", {0, 0});
    // Both anchors start at x 0 and the size delta is zero, so the fill's width comes from the
    // anchors alone. The slider then moves the right anchor to the normalised value.
    fill->SetAnchors({0, 0}, {0, 1});
    fill->GetComponent<Image>()->SetRaycastTarget(false);
    slider->SetFillRect(fill);
    std::vector<float> changes;
    slider->OnValueChanged.Add([&](float value) { changes.push_back(value); });

    slider->SetRange(0, 57);
    slider->SetWholeNumbers(true);
    // 25.5 rounds to 26, while half of 57 is 28.5 and rounds to 28. Using one half of each kind
    // tells this rule from rounding halves up, which would give 29. The fill then shows the
    // rounded value, 28 / 57.
    slider->SetValueWithoutNotify(25.5f);
    EXPECT_EQ(slider->Value(), 26) << "halves go to the even whole number";
    slider->SetNormalizedValueWithoutNotify(0.5f);
    EXPECT_EQ(slider->Value(), 28);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 28.0f / 57);
    EXPECT_TRUE(changes.empty());

    slider->SetValue(80);
    EXPECT_EQ(slider->Value(), 57);
    slider->SetRange(0, 9);
    EXPECT_EQ(changes, (std::vector<float>{57, 9})) << "a smaller range moves the value into it";

    // A press a quarter along, then a drag to the far end and beyond.
    changes.clear();
    slider->SetRange(0, 100);
    // The value follows from the position along the 800 pixel width: (340 - 140) / 800 = 0.25
    // gives 25, and (700 - 140) / 800 = 0.7 gives 70. At 1000 the pointer is past the right edge
    // and the value is held at 100. Neither the new range, which still contains 9, nor the release
    // adds an event.
    Input::InjectPointerDown({340, 960});
    Step();
    EXPECT_EQ(slider->Value(), 25);
    Input::InjectPointerMove({700, 960});
    Step();
    Input::InjectPointerMove({1000, 960});
    Step();
    Input::InjectPointerUp({1000, 960});
    Step();
    EXPECT_EQ(slider->Value(), 100);
    EXPECT_EQ(changes, (std::vector<float>{25, 70, 100}));

    slider->SetInteractable(false);
    // This is the slider's left end, which would set 0 if the slider still took input.
    Input::TapAt(140, 960);
    Step();
    EXPECT_EQ(slider->Value(), 100);
}

TEST_F(WidgetTest, LabelSizesCanBeRelativeAndPicturesStandInTheText)
{
    GameObject* object = GameObject::Create("Label");
    auto* label = object->AddComponent<Label>();
    label->SetFontSize(40);
    // Relative sizes build on the enclosing size: 40 + 20 = 60, then 60 - 30 = 30, and closing
    // both tags returns to 40. Each named picture takes one character, while the bare <sprite>
    // stays as eight, which makes 16 in all.
    label->SetText("a<size=+20>b<size=-30>c</size></size>d <sprite=\"Game\" name=\"credits\"/>5<sprite name='x'/><sprite>");
    const auto& characters = label->Characters();
    ASSERT_EQ(characters.size(), 16u);
    EXPECT_FLOAT_EQ(characters[0].fontSize, 40);
    EXPECT_FLOAT_EQ(characters[1].fontSize, 60);
    EXPECT_FLOAT_EQ(characters[2].fontSize, 30);
    EXPECT_FLOAT_EQ(characters[3].fontSize, 40);
    EXPECT_EQ(characters[5].character, Label::k_spriteCharacter);
    EXPECT_TRUE(characters[5].isVisible);
    EXPECT_EQ(characters[5].spriteSheet, "Game");
    EXPECT_EQ(characters[5].spriteName, "credits");
    EXPECT_EQ(characters[7].spriteName, "x");
    EXPECT_EQ(characters[7].spriteSheet, "");
    // A tag that names no picture is shown as it is.
    EXPECT_EQ(characters[8].character, U'<');
    // A size that would vanish is no tag.
    label->SetText("<size=-50>x");
    // The font size is still 40, so the tag would give 40 - 50 = -10 and is kept as text.
    EXPECT_EQ(label->GetParsedText(), "<size=-50>x");
}

