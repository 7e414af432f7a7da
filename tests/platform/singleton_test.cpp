/*
 * Checks how three kinds of singleton are created, refuse duplicates and go away. Manager stands
 * alone, while Controller and Survivor are objects of the current Scene, which runs their hooks,
 * removes them and, for Survivor, spares them when the screen changes. The classes write their
 * events into one shared log, and the tests compare its order. The fixture tears everything down
 * around each test, because the instances and the scene are global.
 */
#include "platform/singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace Quillon::Platform {
namespace {

using Log = std::vector<std::string>;
// Entries read "event:name", apart from "~Manager". Since ~Manager writes here, the instance must
// be gone before this variable is destroyed; the fixture's teardown sees to that.
Log g_log;

class Manager : public SimpleSingletone<Manager> {
public:
    int value = 0;
    // Not reset between tests, so a test has to compare it with an earlier reading.
    static inline int constructed = 0;

private:
    // The constructor and destructor are private to keep others from making a second one, so the
    // base class needs friendship to make and delete its instance.
    friend class SimpleSingletone<Manager>;
    Manager() { ++constructed; }
    ~Manager() { g_log.push_back("~Manager"); }
};

// Logs its three hooks. They are the Action variants, which the base class calls for the
// registered instance and not for a duplicate.
class Controller : public GenericMBSingletone<Controller> {
public:
    int value = 0;

protected:
    void OnAwakeAction() override { g_log.push_back("awake:" + Name()); }
    void OnStartAction() override { g_log.push_back("start:" + Name()); }
    void OnDestroyAction() override { g_log.push_back("destroy:" + Name()); }
};

class Survivor : public DontDestroyOnLoadSingleton<Survivor> {
public:
    int value = 0;

protected:
    void OnAwake() override { g_log.push_back("awake:" + Name()); }
};

// An ordinary scene object, to compare with the singletons when the screen changes.
class PlainScreenObject : public SceneObject {
protected:
    void OnDestroy() override { g_log.push_back("destroy:" + Name()); }
};

struct SingletonFixture : ::testing::Test {
    void SetUp() override {
        // Clears what earlier tests may have left. The log is emptied afterwards, because tearing
        // down writes to it.
        TearDownAllSingletons();
        g_log.clear();
    }
    void TearDown() override { TearDownAllSingletons(); }
};

TEST_F(SingletonFixture, SimpleSingletoneIsMadeOnFirstAccessOnceEvenAcrossThreads) {
    EXPECT_FALSE(Manager::InstanceExist());
    const int before = Manager::constructed;
    std::vector<std::thread> threads;
    std::vector<Manager*> seen(8, nullptr);
    // Each thread fills its own slot of a vector that already has its full size, so no lock is
    // needed. The index is captured by value because the loop goes on changing it.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &Manager::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Manager::constructed, before + 1);
    for (Manager* m : seen) EXPECT_EQ(m, seen[0]);
    EXPECT_TRUE(Manager::InstanceExist());
}

TEST_F(SingletonFixture, TearingDownGivesTheNextTestAFreshInstance) {
    Manager::Instance().value = 42;
    Controller* controller = Scene::Current().Create<Controller>("GUIController");
    ASSERT_NE(controller, nullptr);
    controller->value = 7;
    Survivor::Instance().value = 5;
    TearDownAllSingletons();
    EXPECT_FALSE(Manager::InstanceExist());
    EXPECT_FALSE(Controller::InstanceExist());
    EXPECT_FALSE(Survivor::InstanceExist());
    EXPECT_EQ(Scene::Current().Count(), 0u);
    // Asking again after the teardown makes a new instance, which starts from 0 and not from 42.
    EXPECT_EQ(Manager::Instance().value, 0);
    EXPECT_EQ(Survivor::Instance().value, 0);
    // Newest first: the survivor and the controller went before the manager.
    const auto destroyController = std::find(g_log.begin(), g_log.end(), "destroy:GUIController");
    const auto destroyManager = std::find(g_log.begin(), g_log.end(), "~Manager");
    ASSERT_NE(destroyController, g_log.end());
    ASSERT_NE(destroyManager, g_log.end());
    // Both iterators point into the same log, so the smaller one is the earlier event.
    EXPECT_LT(destroyController, destroyManager);
}

TEST_F(SingletonFixture, GenericMBSingletoneRegistersTheFirstAndDestroysLaterDuplicates) {
    EXPECT_EQ(Controller::Instance(), nullptr) << "Instance never creates one";
    Controller* first = Scene::Current().Create<Controller>("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Controller::Instance(), first);
    Controller* duplicate = Scene::Current().Create<Controller>("duplicate");
    EXPECT_EQ(duplicate, nullptr) << "a later one destroys itself at creation";
    EXPECT_EQ(Controller::Instance(), first);
    EXPECT_EQ(Scene::Current().Count(), 1u);
    EXPECT_EQ(Controller::CreateInstance(), first) << "CreateInstance keeps the one there is";
    // The first update starts the object; the second is there to show that it is not started
    // again.
    Scene::Current().Update();
    Scene::Current().Update();
    EXPECT_EQ(g_log, (Log{"awake:first", "start:first"})) << "the duplicate's hooks never ran; Start runs once";
}

TEST_F(SingletonFixture, GenericMBSingletoneGoesWithItsScreenAndCreateInstanceNamesItAfterTheType) {
    Controller* made = Controller::CreateInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Controller");
    Scene::Current().Create<PlainScreenObject>("panel");
    Survivor::Instance();
    Scene::Current().ChangeScreen();
    EXPECT_FALSE(Controller::InstanceExist());
    EXPECT_TRUE(Survivor::InstanceExist()) << "survives screen changes";
    EXPECT_EQ(Scene::Current().Count(), 1u);
    // The screen's objects go newest first, so the panel, made after the controller, is destroyed
    // before it. The survivor is the newest of the three and is passed over.
    EXPECT_EQ(g_log, (Log{"awake:Controller", "awake:Survivor", "destroy:panel", "destroy:Controller"}));
}

TEST_F(SingletonFixture, DontDestroyOnLoadSingletonFindsOrCreatesAndRefusesDuplicates) {
    Survivor& a = Survivor::Instance();
    EXPECT_EQ(&Survivor::Instance(), &a);
    EXPECT_EQ(a.Name(), "Survivor");
    EXPECT_TRUE(a.SurvivesScreenChange());
    EXPECT_EQ(Scene::Current().Create<Survivor>("another"), nullptr);
    EXPECT_EQ(&Survivor::Instance(), &a);
    // Works at once, without an update, unlike Destroy() on the object.
    Survivor::DestroyInstance();
    EXPECT_FALSE(Survivor::InstanceExist());
    EXPECT_EQ(Scene::Current().Count(), 0u);
}

TEST_F(SingletonFixture, DestroyRequestsTakeEffectAtTheNextUpdate) {
    Controller* c = Controller::CreateInstance();
    c->Destroy();
    // Destroy() only marks the object: it stays registered until the update, which removes it
    // without running its start hook.
    EXPECT_TRUE(Controller::InstanceExist());
    Scene::Current().Update();
    EXPECT_FALSE(Controller::InstanceExist());
    EXPECT_EQ(g_log, (Log{"awake:Controller", "destroy:Controller"})) << "destroyed before it started";
}

TEST(TypeNameTest, NamesATypeWithoutItsNamespaces) {
    // Controller sits in an unnamed namespace within Quillon::Platform, and that part has to be
    // dropped as well.
    EXPECT_EQ(TypeName<Controller>(), "Controller");
    EXPECT_EQ(TypeName<Quillon::Platform::Scene>(), "Scene");
}

}  // namespace
}  // namespace Quillon::Platform
