/*
 * Checks how image requests answer for good, broken, oversized and packaged pictures, both
 * straight from the downloader and through the component that shows them. The fixture writes a
 * packaged default picture, then publishes three server files without automatic download, so that
 * each is fetched on request. Picture widths serve as identity: 8 is the packaged default and 4 is
 * the downloaded one.
 */
#include "ContentFixture.h"

#include "framework/remote/ImageDownloadComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <array>

using namespace CoreFramework;
using Json::JsonArray;

namespace
{
    // Answers a string because the fixture's file helpers take their data as one.
    std::string PngBytes(int width, int height)
    {
        auto bytes = Platform::ImageCodec::EncodePng(Platform::Texture(width, height));
        return std::string(bytes.begin(), bytes.end());
    }

    // The CRC-32 that PNG chunks carry, taken over the bytes from "from" up to but not including
    // "to".
    uint32_t Crc32(const std::string& data, size_t from, size_t to)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = from; i < to; ++i)
        {
            crc ^= static_cast<uint8_t>(data[i]);
            // The subtraction makes a mask from the low bit: 1 gives all ones, so the polynomial
            // is mixed in, and 0 gives zero, so the step is a plain shift.
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    // A well-formed PNG whose header declares the width, above what
    // decoding accepts; its pixels are never looked at.
    std::string PngDeclaringWidth(uint32_t width)
    {
        std::string png = PngBytes(1, 1);
        // PNG numbers are big-endian, and the width sits at bytes 16 to 19, after the 8-byte
        // signature, the chunk length and the chunk type. A width of 16385 (0x4001) is written as
        // 00 00 40 01.
        for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        // Those 17 bytes are 4 of type and 13 of data, with the CRC right behind them at 29. It
        // has to be renewed, or a decoder could refuse the file for its checksum and the width
        // limit would go untested.
        uint32_t crc = Crc32(png, 12, 29); // the IHDR chunk's type and data
        for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return png;
    }

    class ImageRequestTest : public Testing::ContentFixture
    {
    protected:
        void SetUp() override
        {
            ContentFixture::SetUp();
            // Packaged files must be in place before the run starts, and after the base SetUp,
            // which chooses the folder. This entry has no URL and no checksum, so the default
            // picture can come from the package alone.
            WriteFile(m_resourcesFolder, "Cache/Manifest/DownloadedManifest.json",
                      Text(JsonArray{Entry(ImageDownloadComponent::k_defaultID, "", "", "01.01.2020 00:00:00")}));
            WriteFile(m_resourcesFolder, "Cache/Images/Default.png", PngBytes(8, 8));
            StartRun();
            Initialise();
            // The huge picture declares one pixel more than the decoding limit, the smallest width
            // that must be refused.
            LoadManifest(Manifest({Publish("Images/Pic.png", PngBytes(4, 2), false),
                                   Publish("Images/Broken.png", "not an image", false),
                                   Publish("Images/Huge.png", PngDeclaringWidth(Platform::Texture::k_maxDecodedSize + 1), false)}));
        }

        Testing::Answer<std::shared_ptr<Platform::Texture>> Texture(const std::string& id)
        {
            Testing::Answer<std::shared_ptr<Platform::Texture>> answer;
            m_downloader->RequestTexture2D(id, [&answer](std::shared_ptr<Platform::Texture> texture) {
                ++answer.count;
                answer.value = std::move(texture);
            });
            // A null texture counts as an answer too, so the wait looks at the count and not at
            // the value.
            EXPECT_TRUE(StepUntil([&] { return answer.count > 0; })) << id;
            Step(5);
            return answer;
        }
    };

    TEST_F(ImageRequestTest, DownloadedImagesDecodeAndUndecodableOrOversizedOnesAnswerNothing)
    {
        auto picture = Texture("Images/Pic.png");
        ASSERT_TRUE(picture.value);
        EXPECT_EQ(picture.value->Width(), 4);
        EXPECT_EQ(picture.value->Height(), 2);

        for (const char* id : {"Images/Broken.png", "Images/Huge.png"})
        {
            SCOPED_TRACE(id);
            // Without this the second picture's check could be met by the error that the first one
            // logged.
            m_log.Clear();
            auto answer = Texture(id);
            EXPECT_EQ(answer.count, 1);
            EXPECT_FALSE(answer.value);
            EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Could not create texture"));
        }

        Testing::Answer<std::shared_ptr<Platform::Sprite>> sprite;
        m_downloader->RequestNewSprite("Images/Pic.png", [&](std::shared_ptr<Platform::Sprite> s) {
            ++sprite.count;
            sprite.value = std::move(s);
        });
        ASSERT_TRUE(StepUntil([&] { return sprite.count > 0; }));
        ASSERT_TRUE(sprite.value);
        // The sprite covers the whole 4 by 2 texture, with its pivot at the corner (0, 0) rather
        // than the centre.
        EXPECT_EQ(sprite.value->GetRect().width, 4);
        EXPECT_EQ(sprite.value->GetRect().height, 2);
        EXPECT_EQ(sprite.value->Pivot().x, 0);
        EXPECT_EQ(sprite.value->Pivot().y, 0);
    }

    TEST_F(ImageRequestTest, APackagedImageIsAnsweredInsideTheCall)
    {
        int answers = 0;
        std::shared_ptr<Platform::Texture> texture;
        m_downloader->RequestTexture2D(ImageDownloadComponent::k_defaultID, [&](std::shared_ptr<Platform::Texture> t) {
            ++answers;
            texture = std::move(t);
        });
        // No step is taken before this check, so the callback must have run inside the request
        // itself.
        EXPECT_EQ(answers, 1);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), 8);
    }

    TEST_F(ImageRequestTest, TheImageComponentShowsTheDefaultPictureForAnEmptyIdAndKeepsTheFirstDefault)
    {
        Platform::GameObject* object = Platform::GameObject::Create("Picture");
        auto* image = object->AddComponent<Platform::UI::Image>();
        auto* downloader = object->AddComponent<ImageDownloadComponent>();
        Step(); // the component starts and takes the image of its object
        int loaded = 0;
        downloader->OnPictureLoaded.Add([&](Platform::UI::Image* shown) {
            EXPECT_EQ(shown, image);
            ++loaded;
        });

        downloader->Initialise("");
        // The default picture is packaged, so the event has already come when Initialise returns;
        // the downloaded ones below need steps.
        EXPECT_EQ(loaded, 1);
        ASSERT_TRUE(image->GetSprite());
        EXPECT_EQ(image->GetSprite()->GetTexture()->Width(), 8);
        EXPECT_EQ(downloader->GetDefaultID(), ImageDownloadComponent::k_defaultID);

        downloader->Initialise("Images/Pic.png");
        ASSERT_TRUE(StepUntil([&] { return loaded == 2; }));
        EXPECT_EQ(image->GetSprite()->GetTexture()->Width(), 4);

        downloader->Initialise("Images/Broken.png");
        ASSERT_TRUE(StepUntil([&] { return loaded == 3; })) << "raised also when nothing came";
        // Still 4 and not 8: a picture that fails to decode leaves the previous one showing and
        // does not bring back the default.
        EXPECT_EQ(image->GetSprite()->GetTexture()->Width(), 4);

        downloader->Initialise("");
        EXPECT_EQ(loaded, 4);
        // The component reports the default's ID here, not the empty one it was given.
        EXPECT_EQ(downloader->GetPictureID(), ImageDownloadComponent::k_defaultID);
        EXPECT_EQ(image->GetSprite()->GetTexture()->Width(), 8);
    }
}
