# The two ways in: `make play` and `make test`. Both install what is missing.
BUILD ?= build
# The checked build: AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzz targets, with clang.
SAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: play test build deps clean bench sanitize san-build soak fuzz

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play $(BUILD)/tarnwyk

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

san-build: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTARNWYK_SANITIZE=ON -DTARNWYK_FUZZ=ON >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)

sanitize: san-build
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The long runs, by hand.
soak: build
	$(BUILD)/kill_loop --trials 5000
	$(BUILD)/monkey --seed $${SEED:-2} --events 100000

fuzz: san-build
	FUZZ_SECONDS=$${FUZZ_SECONDS:-600} tests/fuzz/run $(SAN_BUILD)/fuzz_store tests/fuzz/store long
	FUZZ_SECONDS=$${FUZZ_SECONDS:-600} tests/fuzz/run $(SAN_BUILD)/fuzz_layout tests/fuzz/layout long

bench: build
	$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
