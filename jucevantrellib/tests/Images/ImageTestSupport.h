/*
 * Sets up JUCE and the image manager for the image tests. JuceGuiEnvironment keeps JUCE running
 * around all tests of a binary, and FreshImageManager replaces the process-wide manager for one
 * test.
 */
#pragma once

#include "jucevantrellib/images/VantrelImageManager.h"

#include "basictools/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>

// JUCE's message loop and the image cache's timer live for the whole binary.
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { mLibrary = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override
    {
        // The order matters: the manager drops its images, the cache can then release them, and
        // only after that may JUCE shut down.
        Vantrel::JuceVantrelLib::VantrelImageManager::DestroyInstance();
        juce::ImageCache::releaseUnusedImages();
        mLibrary.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mLibrary;
};

// A manager of its own for each case, over the given resource folder.
class FreshImageManager
{
public:
    explicit FreshImageManager(const std::string& resources)
    {
        // The old manager goes before the folder changes, so the next access creates one that
        // starts with the new folder.
        Vantrel::JuceVantrelLib::VantrelImageManager::DestroyInstance();
        juce::ImageCache::releaseUnusedImages();
        Vantrel::Resources::GetInstance()->SetResourcesFolder(resources);
    }
    ~FreshImageManager()
    {
        Vantrel::JuceVantrelLib::VantrelImageManager::DestroyInstance();
        juce::ImageCache::releaseUnusedImages();
    }
    Vantrel::JuceVantrelLib::VantrelImageManager& operator*() const
    {
        // Looks the instance up on each access. As the manager is one per process, two of these
        // objects must not overlap.
        return *Vantrel::JuceVantrelLib::VantrelImageManager::GetInstance();
    }
    Vantrel::JuceVantrelLib::VantrelImageManager* operator->() const { return &**this; }
};
