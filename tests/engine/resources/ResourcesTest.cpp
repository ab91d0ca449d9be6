/*
 * Checks resource lookups against a throwaway root holding one JSON file, and against assets
 * registered in memory. The root and the registrations are reached through static calls and would
 * outlast a test, so TearDown puts the old root back and drops the registered names.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"

using namespace engine;

class ResourcesTest : public enginetest::EngineFixture {
protected:
    // A folder of its own: a fixed name collides with another run of the suite.
    engine::test::TempFolder folder;
    // Members initialise in declaration order, so folder has to stay above this line. savedRoot
    // likewise reads the old root before SetUp replaces it.
    std::filesystem::path dir = folder.path() / "spintops-resources-test";
    std::string savedRoot = Resources::root();

    void SetUp() override {
        std::filesystem::create_directories(dir / "Kit");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(dir / "Kit" / "Settings.json") << R"({"a":1})";
        Resources::setRoot(dir.string());
    }
    void TearDown() override {
        Resources::setRoot(savedRoot);
        Resources::unregister("Test/Thing");
        Resources::unregister("Test/Number");
        std::filesystem::remove_all(dir);
    }
};

TEST_F(ResourcesTest, DataFilesLoadByPathWithoutExtension) {
    EXPECT_EQ(Resources::loadText("Kit/Settings"), std::optional<std::string>(R"({"a":1})"));
    EXPECT_EQ(Resources::loadText("Kit/Settings.json"), std::optional<std::string>(R"({"a":1})"));
    EXPECT_FALSE(Resources::loadText("Kit/Missing"));
    // Paths may not leave the resource folder.
    EXPECT_FALSE(Resources::loadText("../spintops-resources-test/Kit/Settings"));
    // The relative path above leads back to the existing Settings.json, so its refusal can't be
    // explained by a missing file.
    EXPECT_FALSE(Resources::loadText("/etc/hostname"));
}

TEST_F(ResourcesTest, TemplatesAndTypedAssetsYieldEmptyWhenMissingOrOfAnotherType) {
    Resources::registerTemplate("Test/Thing", [](SceneObject* parent) { return createObject("Thing", parent); });
    Resources::registerAsset("Test/Number", std::make_shared<int>(42));

    auto tmpl = Resources::loadTemplate("Test/Thing");
    ASSERT_NE(tmpl, nullptr);
    SceneObject* made = instantiate(*tmpl);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Thing");

    EXPECT_EQ(*Resources::load<int>("Test/Number"), 42);
    // The stored type must match: an int asset asked for as float gives null, not a converted
    // value.
    EXPECT_EQ(Resources::load<float>("Test/Number"), nullptr);
    EXPECT_EQ(Resources::loadTemplate("Test/Number"), nullptr);
    EXPECT_EQ(Resources::loadTemplate("Test/Nothing"), nullptr);
}
