#include "platform/core/Application.h"
#include "platform/engine/Resources.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;

namespace
{
    // A small picture with a different colour in every pixel.
    Texture Checker(int width, int height)
    {
        Texture texture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture.SetPixel(x, y, Color32(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 200, static_cast<uint8_t>(255 - x)));
        return texture;
    }

    // A PNG whose header declares another width (image decoders do not check the CRC first).
    std::vector<uint8_t> PngDeclaringWidth(uint32_t width)
    {
        std::vector<uint8_t> png = ImageCodec::EncodePng(Checker(1, 1));
        // Signature (8), chunk length (4), "IHDR" (4), then the big-endian width.
        for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        return png;
    }

    void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST(ImageCodec, PngAndJpegDecodeIntoRgbaTextures)
{
    Texture original = Checker(5, 3);
    std::vector<uint8_t> png = ImageCodec::EncodePng(original);
    EXPECT_EQ(ImageCodec::DetectFormat(png), ImageCodec::Format::Png);
    std::shared_ptr<Texture> decoded = Texture::Decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width(), 5);
    EXPECT_EQ(decoded->Height(), 3);
    EXPECT_EQ(decoded->Pixels(), original.Pixels());
    EXPECT_EQ(decoded->GetPixel(4, 2), Color32(160, 120, 200, 251));

    Texture flat(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) flat.SetPixel(x, y, Color32(250, 10, 10));
    std::vector<uint8_t> jpeg = ImageCodec::EncodeJpeg(flat, 95);
    EXPECT_EQ(ImageCodec::DetectFormat(jpeg), ImageCodec::Format::Jpeg);
    std::shared_ptr<Texture> photo = Texture::Decode(jpeg);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 16);
    EXPECT_EQ(photo->Height(), 8);
    Color32 pixel = photo->GetPixel(7, 3);
    EXPECT_NEAR(pixel.r, 250, 6);
    EXPECT_NEAR(pixel.g, 10, 6);
    EXPECT_EQ(pixel.a, 255);
}

TEST(ImageCodec, OversizeBrokenAndOtherFormatsAnswerNothing)
{
    std::vector<uint8_t> png = ImageCodec::EncodePng(Checker(4, 4));
    std::vector<uint8_t> jpeg = ImageCodec::EncodeJpeg(Checker(4, 4));
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    const std::vector<uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"gif", gif},
        {"bmp", bmp},
        {"declares 4097 wide", PngDeclaringWidth(4097)},
        {"declares 100000 wide", PngDeclaringWidth(100000)},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Texture::Decode(c.bytes)) << c.name;
        Texture kept(256, 256);
        EXPECT_FALSE(kept.LoadImage(c.bytes)) << c.name;
        EXPECT_EQ(kept.Width(), 256) << c.name;
        EXPECT_EQ(kept.Pixels().size(), 256u * 256u * 4u) << c.name;
    }
    auto declared = ImageCodec::ReadSize(PngDeclaringWidth(4097));
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->width, 4097);

    // The limit itself is allowed.
    std::shared_ptr<Texture> widest = Texture::Decode(ImageCodec::EncodePng(Texture(Texture::k_maxDecodedSize, 1)));
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->Width(), Texture::k_maxDecodedSize);

    Texture loaded(256, 256);
    EXPECT_TRUE(loaded.LoadImage(png));
    EXPECT_EQ(loaded.Width(), 4);
}

TEST(Sprite, WholeTextureSpriteHasItsPivotAtTheBottomLeft)
{
    auto texture = std::make_shared<Texture>(Checker(6, 4));
    texture->SetName("Picture");
    auto sprite = Sprite::Create(texture);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetTexture(), texture);
    EXPECT_EQ(sprite->GetRect(), Rect(0, 0, 6, 4));
    EXPECT_EQ(sprite->Pivot(), Vector2(0, 0));
    EXPECT_EQ(sprite->Name(), "Picture");
    EXPECT_FALSE(Sprite::Create(nullptr));
}

namespace
{
    class PackagedImageTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_previous = Application::ResourcesFolder();
            m_root = DataFolder() + "/resources";
            Application::SetResourcesFolder(m_root);
            Resources::ClearLoaded();
        }

        void TearDown() override
        {
            Application::SetResourcesFolder(m_previous);
            Resources::ClearLoaded();
            EngineFixture::TearDown();
        }

        std::filesystem::path m_root;
        std::string m_previous;
    };
}

TEST_F(PackagedImageTest, ImagesLoadByPathWithoutExtensionOnceAndShared)
{
    WriteFile(m_root / "Images/Default.png", ImageCodec::EncodePng(Checker(3, 2)));
    WriteFile(m_root / "Images/Photo.jpg", ImageCodec::EncodeJpeg(Checker(8, 8)));
    WriteFile(m_root / "Images/Broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    WriteFile(m_root / "Outside.png", ImageCodec::EncodePng(Checker(1, 1)));

    auto texture = Resources::LoadTexture("Images/Default");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Name(), "Default");
    EXPECT_EQ(Resources::LoadTexture("Images/Default"), texture);
    ASSERT_TRUE(Resources::LoadTexture("Images/Photo"));
    EXPECT_EQ(Resources::LoadTexture("Images/Photo")->Height(), 8);

    auto sprite = Resources::LoadSprite("Images/Default");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetTexture(), texture);
    EXPECT_EQ(sprite->Pivot(), Vector2(0.5f, 0.5f));

    EXPECT_FALSE(Resources::LoadTexture("Images/Missing"));
    EXPECT_FALSE(Resources::LoadTexture("Images/../../resources/Outside"));
    EXPECT_FALSE(Resources::LoadTexture((m_root / "Outside").string()));
    EXPECT_FALSE(Resources::LoadTexture("Images/Broken"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "could not decode"));
}

TEST_F(PackagedImageTest, AtlasHandsOutNamedCopiesOfItsSprites)
{
    WriteFile(m_root / "Atlases/Icons.png", ImageCodec::EncodePng(Checker(4, 2)));
    std::ofstream(m_root / "Atlases/Icons.json") << R"({"Sprites": [
        {"Name": "Star", "Rect": [0, 0, 2, 2]},
        {"Name": "Heart", "Rect": [2, 0, 2, 2], "Pivot": [0, 0]},
        {"Name": "Outside", "Rect": [3, 0, 2, 2]},
        {"Rect": [0, 0, 1, 1]}
    ]})";
    std::ofstream(m_root / "Atlases/NoImage.json") << R"({"Texture": "Atlases/Nothing", "Sprites": []})";
    std::ofstream(m_root / "Atlases/Broken.json") << "[1, 2";

    auto atlas = Resources::LoadSpriteAtlas("Atlases/Icons");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(Resources::LoadSpriteAtlas("Atlases/Icons"), atlas);
    EXPECT_EQ(atlas->Name(), "Icons");
    EXPECT_EQ(atlas->SpriteCount(), 2u);
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "sprite Outside leaves its texture"));

    auto heart = atlas->GetSprite("Heart");
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->Name(), "Heart(Clone)");
    EXPECT_EQ(heart->GetRect(), Rect(2, 0, 2, 2));
    EXPECT_EQ(heart->Pivot(), Vector2(0, 0));
    EXPECT_EQ(heart->GetTexture(), Resources::LoadTexture("Atlases/Icons"));
    EXPECT_NE(atlas->GetSprite("Heart"), heart); // a new copy each time
    EXPECT_FALSE(atlas->GetSprite("Heart(Clone)"));
    EXPECT_FALSE(atlas->GetSprite("Missing"));

    auto all = atlas->GetSprites();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Name(), "Star(Clone)");
    EXPECT_EQ(all[0]->Pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(all[1]->Name(), "Heart(Clone)");

    EXPECT_FALSE(Resources::LoadSpriteAtlas("Atlases/NoImage"));
    EXPECT_FALSE(Resources::LoadSpriteAtlas("Atlases/Broken"));
    EXPECT_FALSE(Resources::LoadSpriteAtlas("Atlases/Missing"));
}
