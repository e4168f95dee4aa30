// The shop's Init with 30 products: from the shop director's start to every
// tile filled (activated, named, described, its reward and price set) from a
// catalogue of 30 products the store stand-in sells, the starter pack offered.
// A tile is an image with four labels and a buy button, as in the shop scene.
// Aim: under 2 ms.
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/StateEventsBehaviour.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/IAPService.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/IAPProductView.h"
#include "game/meta/ui/ShopView.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
    using namespace CoreFramework;

    // One count sizes the shop's tiles, the store's products and the catalogue, so every tile has
    // a product with its ID. Filled also takes the last tile's index from it, here 29.
    constexpr int k_products = 30;

    class ShopBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(ShopBenchDirector, "Bench.ShopBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SceneService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<PopupService>();
            m_serviceSupplier->RegisterService<InputService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<BankService>();
            m_serviceSupplier->RegisterService<Murro::GameSettingsService>();
            m_serviceSupplier->RegisterService<Murro::TutorialService>();
            m_serviceSupplier->RegisterService<Murro::IAPService>();
            m_serviceSupplier->RegisterService<Murro::GameProgressService>();
        }
    };

    // The ID ties the parts together: it names the tile's object, keys the product in both the
    // store and the catalogue, and is what Filled looks up. With 30 products the IDs run from
    // product_0 to product_29.
    std::string ProductID(int i) { return "product_" + std::to_string(i); }

    // A shop of 30 tiles with its director.
    Murro::ShopView* BuildShop()
    {
        Platform::GameObject* root = Platform::GameObject::Create("ShopCanvas");
        auto* animator = root->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load("Animations/Shop"));
        animator->AddBehaviour<StateEventsBehaviour>();
        auto* view = root->AddComponent<Murro::ShopView>();
        view->SetFSMAnimator(animator);
        for (int i = 0; i < k_products; ++i)
        {
            Platform::GameObject* object = root->CreateChild(ProductID(i));
            auto* tile = object->AddComponent<Murro::IAPProductView>();
            // Each label sits on a child object of its own under the tile. The lambda holds the
            // loop's object by reference, so it must not outlive this pass.
            auto label = [&](const char* name) { return object->CreateChild(name)->AddComponent<Platform::UI::Label>(); };
            tile->m_name = label("Name");
            tile->m_description = label("Description");
            tile->m_reward = label("Reward");
            tile->m_price = label("Price");
            // Tiles start inactive because Filled reads the active flag as the sign of a finished
            // tile. Left active, the last tile would pass at once and the timed loop would end
            // without stepping a frame.
            object->SetActive(false);
            view->m_iapProducts.emplace_back(tile);
        }
        // The director lives on a root object of its own, not under ShopCanvas, so destroying the
        // view's object does not take it along and the benchmark has to remove it separately.
        Platform::GameObject::Create("ShopDirector")->AddComponent<Murro::ShopLocalDirector>()->SetShopView(view);
        return view;
    }

    // Looks only at the last tile, product_29, and lets it stand for the whole shop. That holds as
    // long as the last tile is not activated before the others. A null view or an unknown ID
    // counts as not filled.
    bool Filled(Murro::ShopView* view)
    {
        Murro::IAPProductView* last = view ? view->Tile(ProductID(k_products - 1)) : nullptr;
        return last && last->GetGameObject().IsActiveSelf();
    }

    void BM_ShopInitWithThirtyProducts(benchmark::State& state)
    {
        Platform::Log::SetConsole(false);
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::Reset(true);
        const std::string data = (std::filesystem::temp_directory_path() / "murro-shop-bench").string();
        // Emptied before the run, so that files left by an earlier one cannot change what the
        // services load.
        std::filesystem::remove_all(data);
        Platform::Application::SetDataFolder(data);
        auto store = std::make_unique<Platform::LocalStore>();
        std::vector<Platform::StoreProduct> sold;
        std::vector<Murro::ShopProduct> catalogue;
        for (int i = 0; i < k_products; ++i)
        {
            // The store's side of each product: product 0 sells at €0.99 and product 29 at €29.99.
            // The catalogue entry built below carries the same ID, which is what lets the two
            // lists be matched.
            sold.push_back({ProductID(i), "€" + std::to_string(i) + ".99", "Product " + std::to_string(i)});
            Murro::ShopProduct product;
            product.m_id = ProductID(i);
            product.m_titleKey = "ShopPremiumSmallTitle";
            product.m_descriptionKey = "ShopPremiumSmallDescription";
            // Rewards grow with the index: product 0 gives 10 premium and 100 credits, product 29
            // gives 300 and 3000.
            product.m_rewards.m_currencies.insert_or_assign("premium", 10 * (i + 1));
            product.m_rewards.m_currencies.insert_or_assign("credits", 100 * (i + 1));
            catalogue.push_back(std::move(product));
        }
        // The products have to be set before the install, which moves the store away and leaves
        // this pointer empty.
        store->SetProducts(sold);
        Platform::Store::Install(std::move(store));
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<ShopBenchDirector>(); });
        Platform::SceneManager::RegisterScene("Bench", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Bench");
        GlobalDirector::GetInstance();
        Platform::Engine& engine = Platform::Engine::Instance();
        engine.StepFrames(3);
        // The service is used without a null check, so the director must have registered it by
        // now; the frames stepped above give it time to start. The frames below run before the
        // loop and so stay out of the timings.
        GlobalDirector::Service<Murro::IAPService>()->SetCatalogue(catalogue);
        engine.StepFrames(3);

        for (auto _ : state)
        {
            state.PauseTiming();
            Murro::ShopView* view = BuildShop();
            state.ResumeTiming();
            int frames = 0;
            // Ten frames at most, so a shop that never fills ends in the error below instead of
            // hanging the benchmark. The check runs before each step, so no frame is added once
            // the last tile is active.
            while (!Filled(view) && frames < 10)
            {
                engine.Step();
                ++frames;
            }
            state.PauseTiming();
            if (!Filled(view)) state.SkipWithError("the tiles were not filled");
            Platform::Object::Destroy(&view->GetGameObject());
            // Every shop brings a new director. Without this, directors of earlier iterations
            // would pile up and still be running while the next shop is timed.
            for (Murro::ShopLocalDirector* director : Platform::SceneManager::FindObjectsOfType<Murro::ShopLocalDirector>())
                Platform::Object::Destroy(&director->GetGameObject());
            engine.Step();
            // The clock has to be running when the iteration ends, because the next one starts by
            // pausing it, and the library stops it itself after the last.
            state.ResumeTiming();
        }
        // The engine and the statics go first, so that the objects that use the store and the data
        // folder are gone before those are taken away.
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Store::Install(nullptr);
        std::filesystem::remove_all(data);
    }
    // Reported in microseconds, so the aim of 2 ms reads as 2000.
    BENCHMARK(BM_ShopInitWithThirtyProducts)->Unit(benchmark::kMicrosecond);
}
