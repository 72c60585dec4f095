# Gives the end-to-end tests the labels their suites' names say, when ctest reads the tests:
# gtest_discover_tests (PRE_TEST) lists them only then, and gives every test of one program the
# same properties. A suite named ...OnX11Test needs X11 by nature (label x11), one named
# ...KeysTest types keys, which reach a Wayland window only on a seat (label keys, run on
# headless sway by tests/e2e/sway-run). The package's tests all run on X11 only.
foreach(test IN LISTS orvanta_adapter_tests_TESTS orvanta_e2e_tests_TESTS)
  if(test MATCHES "OnX11Test\\.")
    set_tests_properties("${test}" PROPERTIES LABELS "e2e;x11")
  elseif(test MATCHES "KeysTest\\.")
    set_tests_properties("${test}" PROPERTIES LABELS "e2e;keys")
  endif()
endforeach()
foreach(test IN LISTS orvanta_package_tests_TESTS)
  set_tests_properties("${test}" PROPERTIES LABELS "package;x11")
endforeach()
