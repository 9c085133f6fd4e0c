# The two commands of the README: `make run` and `make test`. Both install what is
# missing, build what changed, then start the program or run the suite.
BUILD      ?= build
ASAN       ?= build-asan
TIDY       ?= build-tidy
FUZZ       ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
JOBS       ?= 2
BUILD_TYPE ?= RelWithDebInfo
# Extra CMake settings, e.g. CMAKE_FLAGS=-DLIRABEL_CONTENT=OFF.
CMAKE_FLAGS ?=
# Warnings stop the build only where the compiler is known (CI sets WERROR=ON): a
# newer compiler on a teacher's machine may warn about new things.
WERROR     ?= OFF

BUILD_ARGS = -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DLIRABEL_WERROR=$(WERROR) $(CMAKE_FLAGS)
# The sanitizer tree generates no content: the tests that need the pack read the
# main build's. Nor does it build the benchmarks, which only `make bench` runs.
ASAN_ARGS  = -DCMAKE_BUILD_TYPE=Debug -DLIRABEL_WERROR=$(WERROR) -DLIRABEL_SANITIZE=ON -DLIRABEL_CONTENT=OFF \
             -DLIRABEL_BENCH=OFF \
             -DLIRABEL_PACK_DIR=$(abspath $(BUILD))
# The long monkey run: how many random events, from which seed.
SOAK_EVENTS ?= 100000
SOAK_SEED   ?= 1

# Configures a build folder when it has never been, or when its settings changed
# since: the settings of the last configure are kept beside the cache, and a change
# starts from a new cache, so that a setting taken away is gone too. The compiled
# objects stay; only what the new settings affect is built again.
# $(1) the folder, $(2) the settings.
define configure
	@stamp='$(1)/lirabel-configure-args'; args='$(strip $(2))'; \
	if [ ! -f '$(1)/CMakeCache.txt' ] || [ "$$(cat "$$stamp" 2>/dev/null)" != "$$args" ]; then \
	  if [ -f '$(1)/CMakeCache.txt' ]; then \
	    echo "Build settings of $(1) changed: configuring again"; rm -f '$(1)/CMakeCache.txt'; \
	  fi; \
	  cmake -S . -B '$(1)' $(2) && printf '%s\n' "$$args" > "$$stamp"; \
	fi
endef

.PHONY: all deps test-deps build run test check tidy test-asan soak bench package fuzz clean

all: build

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

build: deps
	$(call configure,$(BUILD),$(BUILD_ARGS))
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run-app $(BUILD)/lirabel

test: build test-deps
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The edit loop: builds what changed and runs the tests labelled fast, without the
# sound server's tests (sound) and the long runs (slow). `make test` runs them all.
check: build test-deps
	@unlabelled=$$(ctest --test-dir $(BUILD) -N -LE '^(fast|sound|slow)$$' | sed -n 's/^ *Test *#[0-9]*: //p'); \
	  [ -z "$$unlabelled" ] || echo "Not run by make check, as they have no fast, sound or slow label:" $$unlabelled
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) -L '^fast$$'

# The whole suite again under AddressSanitizer and UBSan. Content is not generated
# in this tree: the monkey run takes the main build's pack, the other tests that
# need it live in the main build only.
test-asan: build test-deps
	$(call configure,$(ASAN),$(ASAN_ARGS))
	@cmake --build $(ASAN) -j$(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

# clang-tidy over src/ with the checks of .clang-tidy; a finding fails it.
# TIDY_PATH narrows it to part of src/, e.g. TIDY_PATH=voices/.
tidy: deps
	@scripts/install-deps clang-tidy
	@JOBS=$(JOBS) scripts/run-tidy $(TIDY) $(TIDY_PATH)

# The monkey run at length: SOAK_EVENTS random events from SOAK_SEED (make test
# runs a short one). A broken rule prints its seed and event for the replay.
soak: build test-deps
	@QT_QPA_PLATFORM=offscreen LIRABEL_PACK_DIR=$(abspath $(BUILD)) \
	  SOAK_EVENTS=$(SOAK_EVENTS) SOAK_SEED=$(SOAK_SEED) $(BUILD)/tests/monkey/test_monkey

# BENCH_CONTENT=/usr/share/lirabel measures with the installed content.
bench: build test-deps
	@scripts/run-bench $(BUILD) $(BENCH_CONTENT)

# The Debian package, $(BUILD)/lirabel_<version>_<arch>.deb, made and then checked
# (what it declares and holds): install it with apt-get install
# ./$(BUILD)/lirabel_*.deb. dpkg-shlibdeps (dpkg-dev) finds the libraries it needs.
package: build
	@scripts/install-deps dpkg-dev file
	@cmake --build $(BUILD) --target package
	@bash tests/package/test-package.sh $$(ls -t $(BUILD)/lirabel_*.deb | head -n 1)

# The readers of outside input (settings, topic files, WAV files, pictures, said
# lists, teachers' voices files) under
# libFuzzer, clang's sanitizers and seeds from the generated content, each for
# FUZZ_SECONDS. Clang and its fuzzer runtime are installed for this only.
fuzz: build
	@scripts/install-deps clang-14 libclang-rt-14-dev llvm-14
	@WERROR=$(WERROR) JOBS=$(JOBS) scripts/run-fuzz $(FUZZ) $(BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(TIDY)
