# The fixture sources that several test programs (and benchmarks) share, each compiled once as
# an object library: a program that links one gets its objects, class registrations included,
# exactly as if it listed the source. Object libraries hand their objects only to the programs
# that link them directly, so a program names every fixture it uses.
# Included by tests/ and bench/ (scripts/bench.sh builds the benchmarks without the tests).
include_guard(GLOBAL)
set(hx_fixtures ${CMAKE_SOURCE_DIR}/tests)

# Stored test classes of every property kind (tests/scene/SceneFixtures.h).
add_library(hx_test_scene_fixtures OBJECT ${hx_fixtures}/scene/SceneFixtures.cpp)
target_link_libraries(hx_test_scene_fixtures PUBLIC hx_scene)

# A scene on a cairo canvas for visual objects (tests/scene/visual/TestScene.h).
add_library(hx_test_scene OBJECT ${hx_fixtures}/scene/visual/TestScene.cpp)
target_link_libraries(hx_test_scene PUBLIC hx_visual)

# A test scene with a settable style and every toolkit class registered
# (tests/widgets/controls/StyleWorld.h); link hx_test_scene beside it.
add_library(hx_test_style_world OBJECT ${hx_fixtures}/widgets/controls/StyleWorld.cpp)
target_link_libraries(hx_test_style_world PUBLIC hx_test_scene hx_toolkit hx_platform_headless)

# Stand-in SNTP servers on loopback (tests/nettime/NtpPeers.h).
add_library(hx_test_ntp_peers OBJECT ${hx_fixtures}/nettime/NtpPeers.cpp)
target_link_libraries(hx_test_ntp_peers PUBLIC hx_nettime)

# A scripted HTTP server on loopback (tests/info/TestHttpServer.h).
add_library(hx_test_http_server OBJECT ${hx_fixtures}/info/TestHttpServer.cpp)
target_include_directories(hx_test_http_server PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hx_test_http_server PUBLIC Threads::Threads)
