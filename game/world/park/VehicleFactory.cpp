/*
 * Builds a vehicle controller for one view and its definition, refusing when either is missing;
 * the caller has to test the result for null.
 */
#include "game/world/park/VehicleFactory.h"

#include "framework/core/Controller.h"
#include "framework/core/LocalDirector.h"
#include "game/model/VehicleData.h"
#include "game/world/park/UnlockableView.h"
#include "game/world/park/VehicleController.h"
#include "platform/core/Log.h"

namespace Murro
{
    std::shared_ptr<VehicleController> VehicleFactory::CreateVehicle(VehicleView* vehicleView, std::shared_ptr<VehicleData> vehicleData)
    {
        if (!vehicleView || !vehicleData)
        {
            Platform::Log::Error("Vehicle factory: a vehicle needs its view and its definition");
            return nullptr;
        }
        // The cast narrows the factory's owner to a LocalDirector. The definition is moved in, so
        // vehicleData must not be used after this.
        return CoreFramework::Controller::Create<VehicleController>(dynamic_cast<CoreFramework::LocalDirector*>(m_ownerDirector), vehicleView,
                                                                    std::move(vehicleData));
    }
}
