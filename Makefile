# Front door: `make run` plays the game, `make test` runs every test.
JOBS ?= $(shell nproc)

.PHONY: deps test run bench fuzz soak build-dev build-release clean

deps:
	@./scripts/install-deps.sh

build-dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

test: build-dev
	ctest --preset dev -j $(JOBS)

run: build-release
	./build/release/platform/desktop/velmira $(ARGS)

# Every micro-benchmark (each also writes its JSON to build/release/bench-results), then the
# per-scene suite, which rewrites docs/performance.md with figures taken from those files.
BENCH_RESULTS := build/release/bench-results
bench: build-release
	@rm -rf $(BENCH_RESULTS) && mkdir -p $(BENCH_RESULTS)
	@for b in build/release/bench/*/bench_*; do case "$$b" in */bench_scene_suite) ;; *) \
	  [ -x "$$b" ] && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$$b" --benchmark_color=false \
	    --benchmark_out=$(BENCH_RESULTS)/$$(basename "$$b").json --benchmark_out_format=json ;; esac; done
	SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./build/release/bench/scene_suite/bench_scene_suite --write docs/performance.md \
	  $$(for j in $(BENCH_RESULTS)/*.json; do [ -f "$$j" ] && printf -- '--micro-results %s ' "$$j"; done)

clean:
	rm -rf build

FUZZ_SECONDS ?= 60

# Each fuzzer for FUZZ_SECONDS with clang's libFuzzer; new inputs stay under build/fuzz.
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link" -DVELMIRA_SANITIZE=ON -DVELMIRA_FUZZ=ON >/dev/null
	cmake --build build/fuzz --target velmira_fuzzers -j $(JOBS)
	./tests/fuzz/run.sh build/fuzz/tests/fuzz $(FUZZ_SECONDS)

SOAK_SECONDS ?= 600
SOAK_SEED ?= random

# Ten minutes of game time of monkey input per scene, under the sanitizers; each scene prints its seed.
# Then what the monkey reached on each scene (build/dev/soak-report.txt).
soak: build-dev
	@rm -f build/dev/soak-report.txt
	VELMIRA_SOAK_SECONDS=$(SOAK_SECONDS) VELMIRA_SOAK_SEED=$(SOAK_SEED) VELMIRA_SOAK_REPORT=$(CURDIR)/build/dev/soak-report.txt \
	  ctest --preset dev -R '^Soak/' -j $(JOBS) --timeout 3600; status=$$?; \
	  sort -s -t: -k2,2 build/dev/soak-report.txt 2>/dev/null; exit $$status
