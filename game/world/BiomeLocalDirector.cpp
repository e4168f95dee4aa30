/*
 * Runs the enclosure list scene: registers its templates and builder, registers its factory, and
 * builds the list's controller once the scene has started. An opener writes the static hand-over
 * fields first; they are cleared as soon as the start has gone through, so the next opening does
 * not inherit them.
 */
#include "game/world/BiomeLocalDirector.h"

#include "framework/core/FactorySupplier.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/world/biome/BiomeController.h"
#include "game/world/biome/BiomePrefabs.h"
#include "game/world/biome/BiomeView.h"
#include "game/world/biome/CategoryFactory.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    BiomeLocalDirector::BiomeLocalDirector() = default;
    BiomeLocalDirector::~BiomeLocalDirector() = default;

    void BiomeLocalDirector::ResetStatics()
    {
        s_showEntrance = false;
        s_categoryID.clear();
        s_vehicleID.clear();
    }

    void BiomeLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_biome;
        if (Platform::SceneManager::IsRegistered(name)) return;
        BiomePrefabs::RegisterTemplates();
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { BiomePrefabs::BuildScene(); });
    }

    void BiomeLocalDirector::SetView(BiomeView* view) { m_view = view; }

    void BiomeLocalDirector::OnRegisteringLocalServices()
    {
        m_factorySupplier->RegisterFactory<CategoryFactory>();
    }

    void BiomeLocalDirector::OnSceneStarted()
    {
        // A second start keeps the existing controller and leaves the hand-over fields alone. The
        // reset comes last because the log line and the controller's creation still need the
        // values. With the view already gone no controller is built, yet the fields are cleared
        // all the same.
        if (m_controller) return;
        Platform::Log::Info("Enclosure list ready" + (s_vehicleID.empty() ? std::string() : " for vehicle " + s_vehicleID));
        if (BiomeView* view = m_view.Get()) m_controller = CoreFramework::Controller::Create<BiomeController>(this, view);
        ResetStatics();
    }

    void BiomeLocalDirector::OnDirectorDispose()
    {
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
    }
}
