# Sounds for the audio tests, made at build time with sox, lame and
# espeak-ng. Tests link QuorvellanTestSounds and find the files in
# QUORVELLAN_TEST_SOUNDS.
find_program(SOX_PROGRAM sox REQUIRED)
find_program(LAME_PROGRAM lame REQUIRED)
find_program(ESPEAK_PROGRAM espeak-ng REQUIRED)

set(TEST_SOUNDS_DIR ${CMAKE_BINARY_DIR}/test-sounds)
file(MAKE_DIRECTORY ${TEST_SOUNDS_DIR})

add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/tone_3s_16k.wav
  COMMAND ${SOX_PROGRAM} -n -r 16000 -c 1 -b 16 tone_3s_16k.wav synth 3 sine 440 vol 0.5
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)
add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/tone_3s_16k.mp3
  COMMAND ${LAME_PROGRAM} --quiet -b 64 tone_3s_16k.wav tone_3s_16k.mp3
  DEPENDS ${TEST_SOUNDS_DIR}/tone_3s_16k.wav
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)
add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/chord_1s_44k_stereo.wav
  COMMAND ${SOX_PROGRAM} -n -r 44100 -c 2 -b 16 chord_1s_44k_stereo.wav synth 1 sine 330 sine 550 vol 0.5
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)
add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/chord_1s_44k_stereo.mp3
  COMMAND ${LAME_PROGRAM} --quiet -b 128 chord_1s_44k_stereo.wav chord_1s_44k_stereo.mp3
  DEPENDS ${TEST_SOUNDS_DIR}/chord_1s_44k_stereo.wav
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)
add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/chord_3s_44k_stereo.mp3
  COMMAND ${SOX_PROGRAM} -n -r 44100 -c 2 -b 16 chord_3s_44k_stereo.wav synth 3 sine 330 sine 550 vol 0.5
  COMMAND ${LAME_PROGRAM} --quiet -b 128 chord_3s_44k_stereo.wav chord_3s_44k_stereo.mp3
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)
add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/good_morning_22k.wav
  COMMAND ${ESPEAK_PROGRAM} -v en-us -w good_morning_22k.wav "Good morning. How are you today?"
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)
add_custom_command(OUTPUT ${TEST_SOUNDS_DIR}/good_morning_22k.mp3
  COMMAND ${LAME_PROGRAM} --quiet -b 64 good_morning_22k.wav good_morning_22k.mp3
  DEPENDS ${TEST_SOUNDS_DIR}/good_morning_22k.wav
  WORKING_DIRECTORY ${TEST_SOUNDS_DIR} VERBATIM)

add_custom_target(QuorvellanTestSoundFiles DEPENDS
  ${TEST_SOUNDS_DIR}/tone_3s_16k.wav ${TEST_SOUNDS_DIR}/tone_3s_16k.mp3
  ${TEST_SOUNDS_DIR}/chord_1s_44k_stereo.wav ${TEST_SOUNDS_DIR}/chord_1s_44k_stereo.mp3
  ${TEST_SOUNDS_DIR}/chord_3s_44k_stereo.mp3
  ${TEST_SOUNDS_DIR}/good_morning_22k.wav ${TEST_SOUNDS_DIR}/good_morning_22k.mp3)

add_library(QuorvellanTestSounds INTERFACE)
target_compile_definitions(QuorvellanTestSounds INTERFACE QUORVELLAN_TEST_SOUNDS="${TEST_SOUNDS_DIR}")
add_dependencies(QuorvellanTestSounds QuorvellanTestSoundFiles)
