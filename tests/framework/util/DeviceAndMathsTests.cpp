/*
 * Checks the helpers for arithmetic, chance, device and screen against fixed inputs. The random
 * tests seed the shared generator first, so their counts repeat from run to run, and the device
 * and screen tests set the simulated platform values and reset them afterwards, since those are
 * global and would leak into other tests.
 */
#include "framework/util/DeviceUtils.h"
#include "framework/util/MathsUtils.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/ScreenUtils.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <thread>
#include <vector>

using CoreFramework::DeviceUtils;
using CoreFramework::MathsUtils;
using CoreFramework::RandomUtils;
using CoreFramework::ScreenUtils;

namespace
{
    // The values have gaps on purpose: a draw from the range 1 to 9 would return numbers that are
    // no Biome.
    enum class Biome { Savannah = 1, Jungle = 5, Arctic = 9 };
}

template <>
struct CoreFramework::EnumValues<Biome>
{
    // Kept by hand, so a value added to the enum has to be added here too.
    static constexpr std::array k_values{Biome::Savannah, Biome::Jungle, Biome::Arctic};
};

TEST(UtilMathsUtilsTest, ModTakesTheDividersSign)
{
    struct Case
    {
        int number, divider, expected;
    };
    // The built-in % takes the sign of the number instead: -1 % 5 is -1, and adding the divider
    // gives 4; 1 % -5 is 1 and becomes -4. INT_MIN with -1 has a case of its own because the plain
    // % overflows there, which is undefined behaviour.
    const Case cases[] = {
        {-1, 5, 4},  {7, 5, 2},   {1, -5, -4}, {-7, -5, -2}, {10, 5, 0},         {-10, 5, 0},
        {0, 5, 0},   {-5, 5, 0},  {4, 5, 4},   {-6, 5, 4},   {INT_MIN, -1, 0},  {INT_MIN, 3, 1},
        {INT_MAX, -2, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MathsUtils::Mod(c.number, c.divider), c.expected) << c.number << " mod " << c.divider;

    struct FloatCase
    {
        float number, divider, expected;
    };
    // The same rule for fractions: -0.5 with 2 gives 1.5, and 0.5 with -2 gives -1.5.
    const FloatCase floatCases[] = {
        {-0.5f, 2.0f, 1.5f}, {5.5f, 2.0f, 1.5f}, {-0.5f, -2.0f, -0.5f}, {0.5f, -2.0f, -1.5f}, {-4.0f, 2.0f, 0.0f},
    };
    for (const FloatCase& c : floatCases)
        EXPECT_FLOAT_EQ(MathsUtils::Mod(c.number, c.divider), c.expected) << c.number << " mod " << c.divider;
    // Needed beside the table, because -0.0f compares equal to 0.0f and the check there would let
    // it pass.
    EXPECT_FALSE(std::signbit(MathsUtils::Mod(-4.0f, 2.0f))) << "no negative zero";
    EXPECT_FLOAT_EQ(MathsUtils::Mod(-0.5, 2), 1.5f);
}

TEST(UtilMathsUtilsTest, ModByZeroIsLoggedInsteadOfCrashing)
{
    // Has to exist before the first call so that it catches the error. Its count keeps growing: 1
    // after the integer call, 3 after the two float calls.
    Platform::LogCapture log;
    EXPECT_EQ(MathsUtils::Mod(3, 0), 0);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1);
    // The float form answers 0 as well, not NaN.
    EXPECT_EQ(MathsUtils::Mod(3.5f, 0.0f), 0.0f);
    EXPECT_EQ(MathsUtils::Mod(-3.5f, -0.0f), 0.0f);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 3);
}

class UtilRandomUtilsTest : public ::testing::Test
{
protected:
    // A fixed seed makes the statistical checks below give the same result each time.
    void SetUp() override { Platform::Random::InitState(4242); }
};

TEST_F(UtilRandomUtilsTest, ChanceTests)
{
    int halfInt = 0, halfFloat = 0, zeroFloat = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // The argument's type picks the scale: whole numbers are per cent and fractions run from 0
        // to 1, so 1 is a chance of one in a hundred while 1.0f is certain. Values outside the
        // scale act like its nearest end.
        EXPECT_FALSE(RandomUtils::IsRandomSuccess(0));
        EXPECT_FALSE(RandomUtils::IsRandomSuccess(-5));
        EXPECT_TRUE(RandomUtils::IsRandomSuccess(100));
        EXPECT_TRUE(RandomUtils::IsRandomSuccess(250));
        EXPECT_TRUE(RandomUtils::IsRandomSuccess(1.0f));
        EXPECT_FALSE(RandomUtils::IsRandomSuccess(-0.1f));
        halfInt += RandomUtils::IsRandomSuccess(50);
        halfFloat += RandomUtils::IsRandomSuccess(0.5);
        zeroFloat += RandomUtils::IsRandomSuccess(0.0f);
    }
    // The standard deviation of 2000 even draws is about 22, so a margin of 100 leaves room for
    // any ordinary seed.
    EXPECT_NEAR(halfInt, 1000, 100);
    EXPECT_NEAR(halfFloat, 1000, 100);
    // A chance of 0.0f may still succeed if the draw is exactly 0, so one hit is tolerated.
    EXPECT_LE(zeroFloat, 1);

    // 1 % succeeds exactly when the draw is 0, i.e. about once in a hundred.
    int one = 0;
    for (int i = 0; i < 10000; ++i) one += RandomUtils::IsRandomSuccess(1);
    // The expected count is 100 with a standard deviation of about 10.
    EXPECT_NEAR(one, 100, 40);
}

TEST_F(UtilRandomUtilsTest, SignsAndVectors)
{
    std::map<int, int> signs;
    for (int i = 0; i < 400; ++i) ++signs[RandomUtils::GetRandomSign()];
    // Checked before signs[1] and signs[-1] are read, since operator[] would add a missing key and
    // hide that a sign never came up. It also rules out a sign of 0.
    EXPECT_EQ(signs.size(), 2u);
    EXPECT_NEAR(signs[1], 200, 40);
    EXPECT_NEAR(signs[-1], 200, 40);

    bool componentsDiffer = false;
    for (int i = 0; i < 200; ++i)
    {
        Platform::Vector3 v = RandomUtils::GetRandomVector3(-0.3f, 0.3f);
        for (float c : {v.x, v.y, v.z})
        {
            EXPECT_GE(c, -0.3f);
            EXPECT_LE(c, 0.3f);
        }
        Platform::Vector2 w = RandomUtils::GetRandomVector2(0.2f, 0.8f);
        EXPECT_TRUE(w.x >= 0.2f && w.x <= 0.8f && w.y >= 0.2f && w.y <= 0.8f);
        // One draw used for all three components would stay within the bounds above, so this looks
        // for a vector whose components are not equal.
        componentsDiffer = componentsDiffer || v.x != v.y || v.y != v.z;
    }
    EXPECT_TRUE(componentsDiffer) << "each component is a draw of its own";

    // The draws are made x first, then y, then z.
    Platform::Random::InitState(99);
    // Declarators are initialised from left to right, so x surely gets the first draw. Arguments
    // of a function call have no such fixed order.
    float x = Platform::Random::Range(1.0f, 2.0f), y = Platform::Random::Range(1.0f, 2.0f),
          z = Platform::Random::Range(1.0f, 2.0f);
    Platform::Random::InitState(99);
    EXPECT_EQ(RandomUtils::GetRandomVector3(1.0f, 2.0f), Platform::Vector3(x, y, z));
}

TEST_F(UtilRandomUtilsTest, RandomEnumDrawsOnlyDeclaredValues)
{
    std::map<Biome, int> counts;
    for (int i = 0; i < 900; ++i) ++counts[RandomUtils::RandomEnum<Biome>()];
    // Three distinct results over 900 draws mean that each declared value came up and nothing else
    // did.
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [biome, count] : counts) EXPECT_NEAR(count, 300, 60) << static_cast<int>(biome);

    // The generator is shared between threads.
    std::vector<std::thread> threads;
    // Each thread writes to its own set, and the vector is never resized while they run, so only
    // the generator itself is shared. The index t is captured by value because the loop goes on
    // changing it.
    std::vector<std::set<Biome>> seen(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < 2000; ++i) seen[t].insert(RandomUtils::RandomEnum<Biome>());
        });
    // The sets may be read only after all threads have finished.
    for (std::thread& thread : threads) thread.join();
    for (const std::set<Biome>& values : seen) EXPECT_EQ(values.size(), 3u);
}

class UtilDeviceUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what earlier tests left behind, and only then sets the identifier that the
        // fallback test expects.
        Platform::Application::Reset();
        Platform::Application::SetDeviceUniqueIdentifier("device-1234");
    }
    void TearDown() override { Platform::Application::Reset(); }
};

TEST_F(UtilDeviceUtilsTest, KindleIsTheAmazonModel)
{
    struct Case
    {
        const char* model;
        bool kindle;
    };
    // "Amazon" counts anywhere in the model name, at its start or its end, but only in this
    // spelling.
    for (const Case& c : {Case{"Amazon KFMUWI", true}, Case{"Fire by Amazon", true}, Case{"amazon KFMUWI", false},
                          Case{"Pixel 7", false}, Case{"", false}})
    {
        Platform::Application::SetDeviceModel(c.model);
        EXPECT_EQ(DeviceUtils::IsKindle(), c.kindle) << c.model;
    }
    EXPECT_EQ(DeviceUtils::k_keyStoreAmazon, "Amazon");
    EXPECT_EQ(DeviceUtils::k_keyStoreGoogle, "Google");
    EXPECT_EQ(DeviceUtils::k_keyStoreiOS, "iOS");
}

TEST_F(UtilDeviceUtilsTest, AdvertisingIdentifierFallsBackToTheDeviceIdentifier)
{
    struct Case
    {
        const char* advertisingId;
        const char* expected;
    };
    const Case cases[] = {
        {"6d1f-ad", "6d1f-ad"},
        {"00000000-0000-0000-0000-000000000000", "device-1234"},
        {"", "device-1234"}, // the device cannot be asked: answered before the call returns
    };
    for (const Case& c : cases)
    {
        Platform::Application::SetAdvertisingIdentifier(c.advertisingId);
        std::vector<std::string> answers;
        DeviceUtils::RetrieveAdvertisingID([&](const std::string& id) { answers.push_back(id); });
        // Compares the whole list, so the callback must have run exactly once by the time the call
        // returns.
        EXPECT_EQ(answers, (std::vector<std::string>{c.expected})) << c.advertisingId;
    }
    // A caller without a callback must be accepted.
    DeviceUtils::RetrieveAdvertisingID(nullptr);
}

class UtilScreenUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::Screen::Reset(); }
    void TearDown() override { Platform::Screen::Reset(); }
};

TEST_F(UtilScreenUtilsTest, PlatformScreenDefaultsAndSafeArea)
{
    EXPECT_EQ(Platform::Screen::Width(), 1080);
    EXPECT_EQ(Platform::Screen::Height(), 1920);
    EXPECT_FLOAT_EQ(Platform::Screen::Dpi(), 420.0f);
    EXPECT_EQ(Platform::Screen::SafeArea(), Platform::Rect(0, 0, 1080, 1920));

    Platform::Screen::SetSize(1920, 1080);
    EXPECT_EQ(Platform::Screen::SafeArea(), Platform::Rect(0, 0, 1920, 1080)) << "follows the size until set";
    // From here on the area is fixed and survives the change of size below; clearing it makes it
    // follow the size again, back to 1080 by 1920.
    Platform::Screen::SetSafeArea(Platform::Rect(0, 40, 1920, 1000));
    Platform::Screen::SetSize(1080, 1920);
    EXPECT_EQ(Platform::Screen::SafeArea(), Platform::Rect(0, 40, 1920, 1000));
    Platform::Screen::ClearSafeArea();
    EXPECT_EQ(Platform::Screen::SafeArea(), Platform::Rect(0, 0, 1080, 1920));
}

TEST_F(UtilScreenUtilsTest, OrientationAndAspect)
{
    struct Case
    {
        int width, height;
        Platform::ScreenOrientation orientation;
        float aspect;
    };
    // Only a height greater than the width is portrait, so a square counts as landscape. The
    // aspect is width over height: 1080 / 1920 = 0.5625.
    const Case cases[] = {
        {1080, 1920, Platform::ScreenOrientation::Portrait, 0.5625f},
        {1920, 1080, Platform::ScreenOrientation::LandscapeLeft, 1920.0f / 1080.0f},
        {1000, 1000, Platform::ScreenOrientation::LandscapeLeft, 1.0f},
    };
    for (const Case& c : cases)
    {
        Platform::Screen::SetSize(c.width, c.height);
        EXPECT_EQ(ScreenUtils::GetOrientation(), c.orientation) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(ScreenUtils::GetAspectRatio(), c.aspect) << c.width << "x" << c.height;
    }
}

TEST_F(UtilScreenUtilsTest, CentimetresAndPixels)
{
    // An inch has 2.54 cm, so 254 dots per inch make 100 pixels per centimetre and the results can
    // be checked by eye.
    Platform::Screen::SetDpi(254.0f);
    EXPECT_FLOAT_EQ(ScreenUtils::CentimetersToPixels(1.0f), 100.0f);
    EXPECT_FLOAT_EQ(ScreenUtils::PixelsToCentimerers(250.0f), 2.5f);
    Platform::Screen::SetDpi(420.0f);
    EXPECT_FLOAT_EQ(ScreenUtils::PixelsToCentimerers(ScreenUtils::CentimetersToPixels(3.0f)), 3.0f);
}

TEST_F(UtilScreenUtilsTest, CentreAndRectangleAreFixedAtFirstUse)
{
    // Whichever test touched them first fixed them; they agree with each other
    // and no longer follow the screen.
    Platform::Vector2 center = ScreenUtils::k_center();
    Platform::Rect rect = ScreenUtils::k_rect();
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(center, Platform::Vector2(rect.width * 0.5f, rect.height * 0.5f));
    // Picks a width that differs from the fixed one whatever that was, so the screen really
    // changes and the checks below cannot pass by chance.
    Platform::Screen::SetSize(rect.width == 640.0f ? 800 : 640, 480);
    EXPECT_EQ(ScreenUtils::k_center(), center);
    EXPECT_EQ(ScreenUtils::k_rect(), rect);
}
