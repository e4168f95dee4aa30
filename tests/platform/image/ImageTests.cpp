/*
 * Checks the path from image bytes to textures, sprites, atlases and materials. The first tests
 * encode pictures in memory, decode them again and feed the decoder broken or oversized input. The
 * later ones write files into a temporary resource folder and load them by path, which also
 * exercises caching, fallback values and refusal of paths that leave the folder. Since that folder
 * and the cache are process-wide, the fixture sets them up and puts them back around each test.
 */
#include "platform/core/Application.h"
#include "platform/engine/Resources.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace Platform;

namespace
{
    // A small picture with a different colour in every pixel.
    Texture Checker(int width, int height)
    {
        // Pixel (4, 2), for example, is (160, 120, 200, 251). Red wraps once x reaches 7, as 280
        // becomes 24, but alpha drops by one per column and still tells the columns apart.
        Texture texture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture.SetPixel(x, y, Color32(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 200, static_cast<uint8_t>(255 - x)));
        return texture;
    }

    // A PNG whose header declares another width (image decoders do not check the CRC first).
    std::vector<uint8_t> PngDeclaringWidth(uint32_t width)
    {
        // Starts from a valid 1 by 1 picture and overwrites just the width, so the pixel data and
        // the header's checksum no longer match it. For 4097 the four bytes become 0, 0, 16, 1.
        std::vector<uint8_t> png = ImageCodec::EncodePng(Checker(1, 1));
        // Signature (8), chunk length (4), "IHDR" (4), then the big-endian width.
        for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        return png;
    }

    // Creates missing parent folders first, since opening a stream does not. The stream is a
    // temporary, so the file is flushed and closed when the statement ends and can be loaded on
    // the next line.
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
    // PNG is lossless, so the bytes must match exactly, translucent alpha included.
    EXPECT_EQ(decoded->Pixels(), original.Pixels());
    EXPECT_EQ(decoded->GetPixel(4, 2), Color32(160, 120, 200, 251));

    // One flat colour keeps JPEG's losses small enough for a tolerance of 6. JPEG stores no alpha,
    // so decoded pixels come back opaque.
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

// A PNG written a band of rows at a time reads back pixel for pixel, with
// translucent pixels and every row filter's case; rows fewer or more than
// the height leave no picture that claims to be whole.
TEST(PngFileWriter, WritesRowsThatReadBackAsThePicture)
{
    // Each third column is translucent, with alpha from 90 to 112 down the rows, while the others
    // are opaque. The odd width and the mixed gradients give neighbouring rows differing bytes.
    Texture original(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            original.SetPixel(x, y, Color32(static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 11), static_cast<uint8_t>((x * y) % 256),
                                            static_cast<uint8_t>(x % 3 ? 255 : 90 + y)));
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("murro-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "rows.png").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        // The inner block ends the writer's life before fclose, because the writer works on a file
        // that the caller opened and closes.
        PngFileWriter png(file, 37, 23);
        const size_t stride = 37 * 4;
        // Bands start at rows 0, 10 and 20 and hold 10, 10 and 3 rows; the min keeps the last one
        // from reading past the pixels.
        for (int y = 0; y < 23; y += 10)
            ASSERT_TRUE(png.Write(original.Pixels().data() + static_cast<size_t>(y) * stride, std::min(10, 23 - y)));
        // All 23 rows are already in. The refused extra row also makes Finish fail, although the
        // rows before it were accepted.
        EXPECT_FALSE(png.Write(original.Pixels().data(), 1)) << "a row past the height";
        EXPECT_FALSE(png.Finish());
    }
    std::fclose(file);

    // Opening with "wb" empties the file, so nothing of the failed attempt is left for the decoder
    // to read.
    file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        PngFileWriter png(file, 37, 23);
        ASSERT_TRUE(png.Write(original.Pixels().data(), 23));
        EXPECT_TRUE(png.Finish());
    }
    std::fclose(file);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<Texture> decoded = Texture::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Pixels(), original.Pixels());

    file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        PngFileWriter png(file, 37, 23);
        // Write accepts 22 of the 23 rows, as more could still follow; the shortage can first be
        // told in Finish.
        ASSERT_TRUE(png.Write(original.Pixels().data(), 22));
        EXPECT_FALSE(png.Finish()) << "a row short";
    }
    std::fclose(file);
    std::filesystem::remove_all(folder);
}

TEST(ImageCodec, OversizeBrokenAndOtherFormatsAnswerNothing)
{
    std::vector<uint8_t> png = ImageCodec::EncodePng(Checker(4, 4));
    std::vector<uint8_t> jpeg = ImageCodec::EncodeJpeg(Checker(4, 4));
    // GIF and BMP start with their proper signatures, so they stand for real formats that are not
    // supported rather than for random bytes.
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    const std::vector<uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The inputs fail at different depths: no known signature, a signature with nothing behind it,
    // data that breaks off midway, and headers whose declared width is refused whatever the pixels
    // hold.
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
        // A failed load must leave the old picture whole, so both the size and the pixel buffer
        // are checked afterwards.
        Texture kept(256, 256);
        EXPECT_FALSE(kept.LoadImage(c.bytes)) << c.name;
        EXPECT_EQ(kept.Width(), 256) << c.name;
        EXPECT_EQ(kept.Pixels().size(), 256u * 256u * 4u) << c.name;
    }
    // Reading the size looks at the header without applying the decoding limit, so a caller can
    // learn the width of a picture that Decode turns down.
    auto declared = ImageCodec::ReadSize(PngDeclaringWidth(4097));
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->width, 4097);

    // The limit itself is allowed.
    std::shared_ptr<Texture> widest = Texture::Decode(ImageCodec::EncodePng(Texture(Texture::k_maxDecodedSize, 1)));
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->Width(), Texture::k_maxDecodedSize);

    // A successful load replaces the size as well as the pixels: the 256 wide texture becomes 4
    // wide.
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
    // Without a texture there is no sprite, just an empty pointer.
    EXPECT_FALSE(Sprite::Create(nullptr));
}

namespace
{
    // Points resource loading at a folder of the test's own. Both the folder setting and the cache
    // of loaded assets outlive a single test, so the old setting is kept and restored.
    class PackagedImageTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_previous = Application::ResourcesFolder();
            m_root = DataFolder() + "/resources";
            Application::SetResourcesFolder(m_root);
            // Cached assets are found by path, so without this a texture that another test loaded
            // from "Images/Default" could be handed out in place of the new file.
            Resources::ClearLoaded();
        }

        void TearDown() override
        {
            // Undoes SetUp in reverse: the old folder comes back and this test's assets are
            // dropped before the base fixture is torn down.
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
    // Starts like a PNG but breaks off within the signature, so the file is found and then fails
    // to decode.
    WriteFile(m_root / "Images/Broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    WriteFile(m_root / "Outside.png", ImageCodec::EncodePng(Checker(1, 1)));

    auto texture = Resources::LoadTexture("Images/Default");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Name(), "Default");
    // The same pointer comes back, so the second load is answered from the cache and the texture
    // is shared.
    EXPECT_EQ(Resources::LoadTexture("Images/Default"), texture);
    ASSERT_TRUE(Resources::LoadTexture("Images/Photo"));
    EXPECT_EQ(Resources::LoadTexture("Images/Photo")->Height(), 8);

    auto sprite = Resources::LoadSprite("Images/Default");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetTexture(), texture);
    // Packaged sprites have their pivot in the centre, unlike those from Sprite::Create, which
    // have it at the bottom left.
    EXPECT_EQ(sprite->Pivot(), Vector2(0.5f, 0.5f));

    EXPECT_FALSE(Resources::LoadTexture("Images/Missing"));
    // The path leads out of the folder and back in to Outside.png, which exists. The refusal is
    // therefore about the path itself and not about a missing file; the absolute path below names
    // the same file.
    EXPECT_FALSE(Resources::LoadTexture("Images/../../resources/Outside"));
    EXPECT_FALSE(Resources::LoadTexture((m_root / "Outside").string()));
    EXPECT_FALSE(Resources::LoadTexture("Images/Broken"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "could not decode"));
}

TEST_F(PackagedImageTest, AtlasHandsOutNamedCopiesOfItsSprites)
{
    WriteFile(m_root / "Atlases/Icons.png", ImageCodec::EncodePng(Checker(4, 2)));
    // Rects are x, y, width and height on a 4 by 2 texture. "Outside" would end at 3 + 2 = 5,
    // beyond the width of 4, and the last entry has no name. Both are left out, so two sprites
    // remain.
    std::ofstream(m_root / "Atlases/Icons.json") << R"({"Sprites": [
        {"Name": "Star", "Rect": [0, 0, 2, 2]},
        {"Name": "Heart", "Rect": [2, 0, 2, 2], "Pivot": [0, 0]},
        {"Name": "Outside", "Rect": [3, 0, 2, 2]},
        {"Rect": [0, 0, 1, 1]}
    ]})";
    // One atlas names a texture that does not exist and the other is cut-off JSON; neither may
    // give a partly filled atlas.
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
    // Lookup goes by the name in the atlas, so the name that a copy carries does not find it
    // again.
    EXPECT_FALSE(atlas->GetSprite("Heart(Clone)"));
    EXPECT_FALSE(atlas->GetSprite("Missing"));

    auto all = atlas->GetSprites();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Name(), "Star(Clone)");
    // Star gives no pivot in the JSON and gets the centre, while Heart above keeps its own (0, 0).
    EXPECT_EQ(all[0]->Pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(all[1]->Name(), "Heart(Clone)");

    EXPECT_FALSE(Resources::LoadSpriteAtlas("Atlases/NoImage"));
    EXPECT_FALSE(Resources::LoadSpriteAtlas("Atlases/Broken"));
    EXPECT_FALSE(Resources::LoadSpriteAtlas("Atlases/Missing"));
}

TEST_F(PackagedImageTest, AllSpritesOfASheetAnImageOrAFolderUnderTheirOwnNames)
{
    WriteFile(m_root / "Sheets/Keeper/Happy.png", ImageCodec::EncodePng(Checker(4, 2)));
    std::ofstream(m_root / "Sheets/Keeper/Happy.json") << R"({"Sprites": [
        {"Name": "Head", "Rect": [0, 0, 2, 2]}, {"Name": "Body", "Rect": [2, 0, 2, 2]}]})";
    WriteFile(m_root / "Sheets/Keeper/Hat.png", ImageCodec::EncodePng(Checker(3, 3)));

    // Joins the sprite names with spaces, so that one string comparison checks names, count and
    // order together.
    auto names = [](const std::vector<std::shared_ptr<Sprite>>& sprites) {
        std::string joined;
        for (const auto& sprite : sprites) joined += (joined.empty() ? "" : " ") + sprite->Name();
        return joined;
    };
    // An image with a JSON sheet gives the sheet's sprites, and one without gives a single sprite
    // named after the file. A folder gives those of its images, Happy before Hat, with or without
    // a trailing slash. Missing, empty and escaping paths give an empty list rather than an error.
    struct Case
    {
        const char* path;
        const char* names;
    } cases[] = {
        {"Sheets/Keeper/Happy", "Head Body"},
        {"Sheets/Keeper/Hat", "Hat"},
        {"Sheets/Keeper", "Head Body Hat"},
        {"Sheets/Keeper/", "Head Body Hat"},
        {"Sheets/Missing", ""},
        {"Sheets/../../Outside", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(names(Resources::LoadAllSprites(c.path)), c.names) << c.path;

    auto first = Resources::LoadAllSprites("Sheets/Keeper/Happy");
    auto again = Resources::LoadAllSprites("Sheets/Keeper/Happy");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], again[0]) << "new copies each call";
    EXPECT_EQ(first[1]->GetRect(), Rect(2, 0, 2, 2));
    // The sprites are new objects on each call, but they share the one cached texture.
    EXPECT_EQ(first[1]->GetTexture(), Resources::LoadTexture("Sheets/Keeper/Happy"));
}

TEST_F(PackagedImageTest, MaterialsLoadWithTheirPropertiesOnceAndCopiesAreTheirOwn)
{
    WriteFile(m_root / "Images/Noise.png", ImageCodec::EncodePng(Checker(2, 2)));
    std::filesystem::create_directories(m_root / "Shaders");
    // Good and bad entries are mixed on purpose: a width that is text, a colour with one component
    // and a texture that does not exist. A bad entry is dropped with a warning that names it, and
    // the rest of the material still loads.
    std::ofstream(m_root / "Shaders/Shine.json") << R"({"Shader": "UI/Gleam",
        "Floats": {"_GleamLocation": 0.25, "_GleamWidth": "wide"},
        "Colors": {"_GleamColor": [1, 0.5, 0], "_Color": "#00FF0080", "_Bad": [1]},
        "Textures": {"_MainTex": "Images/Noise", "_Mask": "Images/Missing"}})";
    std::ofstream(m_root / "Shaders/Bare.json") << "{}";
    std::ofstream(m_root / "Shaders/Broken.json") << "[1";

    std::shared_ptr<const Material> shine = Resources::LoadMaterial("Shaders/Shine");
    ASSERT_TRUE(shine);
    EXPECT_EQ(Resources::LoadMaterial("Shaders/Shine"), shine) << "loaded once";
    EXPECT_EQ(shine->Shader(), "UI/Gleam");
    EXPECT_EQ(shine->Name(), "Shine");
    EXPECT_FLOAT_EQ(shine->GetFloat("_GleamLocation"), 0.25f);
    EXPECT_FALSE(shine->HasFloat("_GleamWidth"));
    // The dropped property acts as if it had never been set, so the caller's fallback of 7 comes
    // back.
    EXPECT_FLOAT_EQ(shine->GetFloat("_GleamWidth", 7), 7);
    // Three components are enough for a colour; alpha then becomes 1.
    EXPECT_EQ(shine->GetColor("_GleamColor"), Color(1, 0.5f, 0, 1));
    // The last hex pair is alpha: 0x80 is 128, giving 128 / 255.
    EXPECT_NEAR(shine->GetColor("_Color").a, 128 / 255.0f, 1e-6);
    EXPECT_FALSE(shine->HasColor("_Bad"));
    EXPECT_EQ(shine->GetColor("_Missing", Color::White()), Color::White());
    EXPECT_EQ(shine->GetTexture("_MainTex"), Resources::LoadTexture("Images/Noise"));
    EXPECT_FALSE(shine->HasTexture("_Mask"));
    for (const char* left : {"_GleamWidth", "_Bad", "_Mask"}) EXPECT_TRUE(m_log.Contains(LogLevel::Warning, left)) << left;

    // Loaded materials are shared and const, so changing one means copying it by value first. The
    // copy holds its own property tables, and clearing its texture leaves the shared material's
    // texture in place.
    Material copy = *shine;
    copy.SetFloat("_GleamLocation", 0.75f);
    copy.SetColor("_GleamColor", Color::Black());
    copy.SetTexture("_MainTex", nullptr);
    EXPECT_FLOAT_EQ(shine->GetFloat("_GleamLocation"), 0.25f) << "the packaged material stays as loaded";
    EXPECT_EQ(shine->GetColor("_GleamColor"), Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(shine->GetTexture("_MainTex"));
    EXPECT_FLOAT_EQ(copy.GetFloat("_GleamLocation"), 0.75f);

    ASSERT_TRUE(Resources::LoadMaterial("Shaders/Bare"));
    // An empty JSON object is a valid material that uses the default shader, whereas broken JSON
    // and a missing file give nothing.
    EXPECT_EQ(Resources::LoadMaterial("Shaders/Bare")->Shader(), Material::k_shaderDefault);
    EXPECT_FALSE(Resources::LoadMaterial("Shaders/Broken"));
    EXPECT_FALSE(Resources::LoadMaterial("Shaders/Missing"));
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "no material Shaders/Missing"));
}
