/*
 * Builds small trees of elements under one canvas, lets the engine lay them out and compares
 * sizes, scales and anchors with numbers worked out by hand. The fixture loads a scene and makes
 * the canvas; its helpers add sized elements, a grid in an area, or components that wake together.
 * Grid, row, column and scale results are read after stepping frames, while the camera and
 * platform results are read as soon as their build ends.
 */
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/CameraSizeSetter.h"
#include "framework/ui/ContentScaleFitter.h"
#include "framework/ui/PlatformSetter.h"
#include "framework/ui/SafeAreaView.h"
#include "framework/ui/VariableHorizontalLayout.h"
#include "framework/ui/VariableVerticalLayout.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UILayer.h"
#include "support/DirectorFixture.h"

#include <functional>
#include <string>

using namespace CoreFramework;
using Platform::GameObject;
using Platform::Vector2;
using Platform::UI::RectTransform;

namespace
{
    class LayoutComponentTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
            StartGlobalDirector<>();
            m_layer = GameObject::Create("Canvas");
            m_layer->AddComponent<Platform::UILayer>();
            m_layer->AddComponent<Platform::UI::CanvasScaler>();
        }

        RectTransform* Element(GameObject* parent, const std::string& name, Vector2 size)
        {
            GameObject* object = parent->CreateChild(name);
            auto* rect = object->AddComponent<RectTransform>();
            rect->SetSizeDelta(size);
            return rect;
        }

        // Builds the way a template does: the components wake once it is all set.
        static void Build(const std::function<void()>& build)
        {
            // Between the two calls added components do not wake yet, so fields set inside build()
            // are in place when they do: PlatformSetter gets its three lists this way.
            Platform::Engine::Instance().BeginBuild();
            build();
            Platform::Engine::Instance().EndBuild();
        }

        // A grid of `items` children filling a 900 by 1200 area by columns.
        AutoGridLayout* Grid(int items, RectTransform** parentOut = nullptr)
        {
            RectTransform* area = Element(m_layer, "Area", {900, 1200});
            RectTransform* gridRect = Element(&area->GetGameObject(), "Grid", {10, 10});
            auto* grid = gridRect->GetGameObject().AddComponent<AutoGridLayout>();
            grid->m_parent = area;
            for (int i = 0; i < items; ++i) Element(&gridRect->GetGameObject(), "Item" + std::to_string(i), {10, 10});
            if (parentOut) *parentOut = area;
            return grid;
        }

        static float Rows(AutoGridLayout& grid)
        {
            // The grid's height over its cell height gives the row count because the tests set no
            // spacing or padding on it: 900 / 300 = 3.
            return grid.GetGameObject().GetComponent<RectTransform>()->Size().y / grid.CellSize().y;
        }

        GameObject* m_layer = nullptr;
    };
}

TEST_F(LayoutComponentTest, WorkedNumbersOfTheGridRowTheScaleFitterAndTheCamera)
{
    struct Case
    {
        const char* name;
        std::function<float()> measure;
        float expected;
    };
    // Returns a measure to be run later, so each grid is built when its case comes up and not
    // while the table is filled. The rows are the count over the columns, rounded up: 7 children /
    // 3 gives 3, and a reserved 12 / 3 gives 4.
    auto gridRows = [this](int items, int columns, int reserved) {
        return [=, this] {
            AutoGridLayout* grid = Grid(items);
            grid->m_portraitColumn = columns;
            grid->ReserveItemCount(reserved);
            Step();
            return Rows(*grid);
        };
    };
    // The row's height comes from the strip: 100 less 10 above and 10 below leaves 80 for the
    // child, and its ratio of 2 makes it 160 wide.
    auto rowChild = [this](bool width) {
        return [=, this] {
            RectTransform* area = Element(m_layer, "Strip", {500, 100});
            RectTransform* rowRect = Element(&area->GetGameObject(), "Row", {10, 10});
            auto* row = rowRect->GetGameObject().AddComponent<VariableHorizontalLayout>();
            row->m_parent = area;
            row->SetPadding({0, 0, 10, 10});
            RectTransform* child = Element(&rowRect->GetGameObject(), "Wide", {10, 10});
            child->GetGameObject().AddComponent<Platform::UI::AspectRatioFitter>()->SetAspectRatio(2);
            Step();
            return width ? child->Size().x : child->Size().y;
        };
    };
    // The expected sizes keep the visible width the same on each screen: 11.25 * 9 / 16, 12.65625
    // / 2 and 8.4375 * 3 / 4 all come to 6.328125, half of that width.
    auto camera = [](int width, int height) {
        return [=] {
            Platform::Screen::SetSize(width, height);
            Platform::Camera* eye = nullptr;
            GameObject* object = GameObject::Create("Camera");
            Build([&] {
                eye = object->AddComponent<Platform::Camera>();
                object->AddComponent<CameraSizeSetter>();
            });
            return eye->OrthographicSize();
        };
    };
    const Case cases[] = {
        {"7 children in 3 columns make 3 rows", gridRows(7, 3, 0), 3},
        {"a reserved count of 12 makes 4 rows of 7 children", gridRows(7, 3, 12), 4},
        {"a column count of 0 works as 1", gridRows(7, 0, 0), 7},
        {"a negative column count works as 1", gridRows(5, -4, 0), 5},
        {"a child of ratio 2 in a row 100 high with 10 padding is 160 wide", rowChild(true), 160},
        {"and 80 high", rowChild(false), 80},
        {"200 by 100 content in a 100 by 200 parent at 0.9 scales by 0.45",
         [this] {
             // The tighter fit wins: 100 / 200 = 0.5 across against 200 / 100 = 2 down, and 0.9 of
             // 0.5 is 0.45.
             RectTransform* parent = Element(m_layer, "Parent", {100, 200});
             ContentScaleFitter* fitter = nullptr;
             Build([&] {
                 fitter = Element(&parent->GetGameObject(), "Content", {200, 100})->GetGameObject().AddComponent<ContentScaleFitter>();
                 fitter->PresetFillingPercentage(0.9f);
             });
             EXPECT_EQ(fitter->GetGameObject().GetTransform().LocalScale().x, 0) << "invisible until scaled";
             Step(2);
             return fitter->GetGameObject().GetTransform().LocalScale().x;
         },
         0.45f},
        {"the default camera on a 9:16 screen", camera(1080, 1920), 11.25f},
        {"the default camera on a 1:2 screen", camera(1000, 2000), 12.65625f},
        {"the default camera on a 3:4 screen", camera(1536, 2048), 8.4375f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.measure(), c.expected, 1e-4f) << c.name;
        // Trees of earlier cases stay in the scene, but a changed screen size would reach into
        // later measures and is put back.
        Platform::Screen::Reset();
    }
}

TEST_F(LayoutComponentTest, GridFollowsTheOrientationFitsItsParentAndScrollsBackOnlyWhenItsSizeChanges)
{
    RectTransform* area = nullptr;
    AutoGridLayout* grid = Grid(7, &area);
    auto* scroll = area->GetGameObject().AddComponent<Platform::UI::ScrollView>();
    scroll->SetContent(grid->GetGameObject().GetComponent<RectTransform>());
    // Without inertia the content does not drift on, so a changed position can come from the grid
    // alone.
    scroll->SetInertia(false);
    // Three rows of 300 make 900 in an area 600 high, so there is something to scroll.
    area->SetSizeDelta({900, 600});
    grid->SetColumn(3, Platform::ScreenOrientation::Portrait);
    grid->SetColumn(2, Platform::ScreenOrientation::LandscapeLeft);
    // The two counts of 9 must be ignored: the column count is 3 here in portrait and 2 further
    // down in landscape.
    grid->SetColumn(9, Platform::ScreenOrientation::PortraitUpsideDown);
    grid->SetColumn(9, Platform::ScreenOrientation::LandscapeRight);
    Step();
    EXPECT_EQ(grid->Column(), 3);
    EXPECT_NEAR(grid->CellSize().x, 300, 1e-3f);
    EXPECT_NEAR(Rows(*grid), 3, 1e-4f);

    // Unchanged sizes leave the player's scroll position alone.
    scroll->SetNormalizedPosition({0, 0});
    Step(3);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-4f);
    // A child more makes a fourth row: back to the start.
    for (int i = 0; i < 3; ++i) Element(&grid->GetGameObject(), "More" + std::to_string(i), {10, 10});
    Step();
    EXPECT_NEAR(Rows(*grid), 4, 1e-4f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4f);

    // Fitting in the parent sizes the cells by its height when the rows overflow it.
    grid->m_fitInParent = true;
    // The flag is written straight to the field, so the grid has to be told to lay out again. Four
    // rows of 300 would be 1200 high; 600 / 4 makes the cells 150, and three of them are 450 wide.
    grid->SetDirty();
    Step();
    EXPECT_NEAR(grid->CellSize().y, 150, 1e-3f);
    EXPECT_NEAR(grid->GetGameObject().GetComponent<RectTransform>()->Size().x, 450, 1e-3f);

    // Landscape takes the landscape count; auto-rotation sets both.
    Platform::Screen::SetSize(1920, 1080);
    grid->m_fitInParent = false;
    grid->SetDirty();
    Step();
    EXPECT_EQ(grid->Column(), 2);
    EXPECT_NEAR(grid->CellSize().x, 450, 1e-3f);
    grid->SetColumn(5, Platform::ScreenOrientation::AutoRotation);
    EXPECT_EQ(grid->m_portraitColumn, 5);
    EXPECT_EQ(grid->m_landscapeColumn, 5);

    // By rows: a fixed row count, the columns follow.
    grid->m_isColumn = false;
    // 600 / 2 rows makes cells of 300; 10 children in 2 rows need 5 columns, so the grid is 1500
    // wide.
    grid->SetRow(2, Platform::ScreenOrientation::AutoRotation);
    Step();
    EXPECT_NEAR(grid->CellSize().y, 300, 1e-3f);
    EXPECT_NEAR(grid->GetGameObject().GetComponent<RectTransform>()->Size().x, 300 * 5, 1e-3f);
}

TEST_F(LayoutComponentTest, VariableColumnSizesItsChildrenByTheParentsWidth)
{
    RectTransform* area = Element(m_layer, "Area", {300, 1000});
    RectTransform* columnRect = Element(&area->GetGameObject(), "Column", {10, 10});
    auto* column = columnRect->GetGameObject().AddComponent<VariableVerticalLayout>();
    column->m_parent = area;
    column->m_defaultChildAspectRatio = 0.5f;
    column->SetPadding({20, 30, 5, 5});
    column->SetSpacing(40);
    RectTransform* plain = Element(&columnRect->GetGameObject(), "Plain", {10, 10});
    RectTransform* wide = Element(&columnRect->GetGameObject(), "Wide", {10, 10});
    wide->GetGameObject().AddComponent<Platform::UI::AspectRatioFitter>()->SetAspectRatio(2);
    // An inactive child takes no room: with the default ratio it would add another 500 to the
    // column.
    Element(&columnRect->GetGameObject(), "Hidden", {10, 10})->GetGameObject().SetActive(false);
    Step();
    // The inner width is 300 - 20 - 30 = 250. The plain child takes the default ratio, 250 / 0.5 =
    // 500 high; the one with a fitter takes its own, 250 / 2 = 125.
    EXPECT_NEAR(plain->Size().x, 250, 1e-3f);
    EXPECT_NEAR(plain->Size().y, 500, 1e-3f);
    EXPECT_NEAR(wide->Size().y, 125, 1e-3f);
    // The column's height leaves out the spacing, as the design has it.
    EXPECT_NEAR(columnRect->Size().x, 300, 1e-3f);
    EXPECT_NEAR(columnRect->Size().y, 500 + 125 + 10, 1e-3f);
    // Placed by their new sizes in the same layout.
    EXPECT_NEAR(wide->WorldBounds().YMax(), plain->WorldBounds().YMin() - 40, 1e-2f);
}

TEST_F(LayoutComponentTest, ScaleFitterWaitsForItsParentsSizeAndFollowsTheFillingShare)
{
    // A parent without a size cannot give a factor, so the scale stays 0 until one is set. At 400
    // by 400 the factor is the smaller of 400 / 200 and 400 / 100, which is 2.
    RectTransform* parent = Element(m_layer, "Parent", {0, 0});
    ContentScaleFitter* fitter = nullptr;
    Build([&] { fitter = Element(&parent->GetGameObject(), "Content", {200, 100})->GetGameObject().AddComponent<ContentScaleFitter>(); });
    EXPECT_EQ(fitter->OriginalSize(), Vector2(200, 100));
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2);
    Platform::Transform& transform = fitter->GetGameObject().GetTransform();
    Step(5);
    EXPECT_EQ(transform.LocalScale().x, 0) << "no size to fit yet";
    parent->SetSizeDelta({400, 400});
    Step(3);
    EXPECT_NEAR(transform.LocalScale().x, 2, 1e-5f);
    EXPECT_NEAR(transform.LocalScale().y, 2, 1e-5f);
    // The factor goes to x and y; z keeps the 0 of the hidden state.
    EXPECT_EQ(transform.LocalScale().z, 0);
    // Half of the fitted 2 is 1. The call merely asks for a new scaling, so the old scale still
    // stands right after it.
    fitter->SetFillingPercentage(0.5f);
    EXPECT_NEAR(transform.LocalScale().x, 2, 1e-5f) << "at the next frame";
    Step(2);
    EXPECT_NEAR(transform.LocalScale().x, 1, 1e-5f);
    // Destroyed with a scaling pending: nothing runs on it.
    fitter->RequestScale();
    Platform::Object::Destroy(fitter);
    Step(2);
}

TEST_F(LayoutComponentTest, SafeAreaViewAnchorsItsPanelToTheSafeArea)
{
    RectTransform* panel = Element(m_layer, "Panel", {100, 100});
    // Anchors short of the screen's edges show that a safe area covering the whole screen writes
    // nothing; otherwise they would become 0 and 1.
    panel->SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
    SafeAreaView* view = nullptr;
    Build([&] { view = panel->GetGameObject().AddComponent<SafeAreaView>(); });
    EXPECT_EQ(panel->AnchorMin(), Vector2(0.1f, 0.1f)) << "the whole screen keeps the template's anchors";
    EXPECT_EQ(panel->AnchorMax(), Vector2(0.9f, 0.9f));

    // A notch of 96 pixels at the top and 48 at the bottom.
    Platform::Screen::SetSafeArea({0, 48, 1080, 1920 - 144});
    // The safe area is x, y, width and height measured from the bottom: its top edge is 48 + 1776
    // = 1824, so in height the anchors become 48 / 1920 = 0.025 and 1824 / 1920 = 0.95.
    view->Refresh();
    EXPECT_EQ(panel->AnchorMin(), Vector2(0, 48 / 1920.0f));
    EXPECT_EQ(panel->AnchorMax(), Vector2(1, (1920 - 96) / 1920.0f));
    // Again the same area: the anchors a caller set stay.
    panel->SetAnchors({0, 0}, {1, 1});
    view->Refresh();
    EXPECT_EQ(panel->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(view->LastSafeArea(), Platform::Rect(0, 48, 1080, 1920 - 144));
}

TEST_F(LayoutComponentTest, PlatformSetterShowsTheObjectsOfTheDevicesStore)
{
    for (const char* model : {"Amazon KFTRWI", "Pixel 7"})
    {
        SCOPED_TRACE(model);
        Platform::Application::SetDeviceModel(model);
        GameObject* apple = GameObject::Create("Apple");
        GameObject* amazon = GameObject::Create("Amazon");
        GameObject* google = GameObject::Create("Google");
        // Starting amazon off and google on makes both directions visible: the first model has to
        // switch one on and the other off.
        amazon->SetActive(false);
        GameObject* setter = GameObject::Create("Setter");
        Build([&] {
            auto* platforms = setter->AddComponent<PlatformSetter>();
            platforms->m_iOS = {apple};
            platforms->m_amazon = {amazon, nullptr};
            platforms->m_google = {google};
        });
        const bool kindle = std::string(model).starts_with("Amazon");
        EXPECT_FALSE(apple->IsActiveSelf());
        EXPECT_EQ(amazon->IsActiveSelf(), kindle);
        EXPECT_EQ(google->IsActiveSelf(), !kindle);
    }
}
