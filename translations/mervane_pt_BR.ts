<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AppDelegate</name>
    <message>
        <source>About Mervane</source>
        <translation>Sobre o Mervane</translation>
    </message>
    <message>
        <source>Hide Mervane</source>
        <translation>Ocultar o Mervane</translation>
    </message>
    <message>
        <source>Quit Mervane</source>
        <translation>Sair do Mervane</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferências…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Janela</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
    <message>
        <source>Records one app window with its sound and your voice.</source>
        <translation>Grava a janela de um aplicativo com o som dele e a sua voz.</translation>
    </message>
    <message>
        <source>Start Recording %1</source>
        <translation>Gravar %1</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Stop Recording (%1)</source>
        <translation>Parar a gravação (%1)</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>Retomar a gravação</translation>
    </message>
    <message>
        <source>Pause Recording</source>
        <translation>Pausar a gravação</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
    <message>
        <source>Show Mervane Window</source>
        <translation>Mostrar a janela do Mervane</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usar este microfone como entrada do sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar minha voz</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Manter também faixas de voz separadas</translation>
    </message>
    <message>
        <source>Play Last Recording</source>
        <translation>Reproduzir a última gravação</translation>
    </message>
    <message>
        <source>Show Recordings in %1</source>
        <translation>Mostrar as gravações com %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>%1 (not open)</source>
        <translation>%1 (não aberto)</translation>
    </message>
</context>
<context>
    <name>AreaOverlay</name>
    <message>
        <source>Drag over the area to record. Esc cancels.</source>
        <translation>Arraste sobre a área a gravar. Esc cancela.</translation>
    </message>
    <message>
        <source>Area of the Screen</source>
        <translation>Área da tela</translation>
    </message>
    <message>
        <source>Area of the Screen…</source>
        <translation>Área da tela…</translation>
    </message>
</context>
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>O Mervane ainda está iniciando; tente novamente em instantes</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>O Mervane ainda está salvando a última gravação</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>a gravação ainda está começando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>nenhuma gravação em andamento</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>já está gravando</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>já está pausada</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>não está pausada</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>iniciando</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>não foi possível iniciar a gravação</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>mervane: %1</source>
        <translation>mervane: %1</translation>
    </message>
    <message>
        <source>mervane: the running program did not answer in time; --%1 was not carried out</source>
        <translation>mervane: o programa em execução não respondeu a tempo; --%1 não foi executado</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: não está em execução (--%1 precisa do programa em execução)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: nenhuma tela onde mostrar o Mervane (DISPLAY e WAYLAND_DISPLAY não estão definidas)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: outra instância detém o bloqueio, mas não responde</translation>
    </message>
    <message>
        <source>Usage: mervane [OPTION]
Records an application&apos;s window or the entire screen with its sound and your voice.
Launched while it runs, it brings its window forward; while it records, it stops
and saves the recording. The options below drive the running program, from a
terminal or a keyboard shortcut of the desktop.

      --toggle   start a recording, or stop and save the one in progress
      --start    start a recording (launching the program when it does not run)
      --stop     stop and save the recording in progress
      --pause    pause the recording in progress
      --resume   go on with a paused recording
      --status   print the state and the elapsed time (&quot;recording 0:12&quot;, &quot;idle&quot;);
                 ends with 1 when the program does not run
  -h, --help     print this help and exit
      --version  print the version and exit
</source>
        <translation>Uso: mervane [OPÇÃO]
Grava a janela de um aplicativo ou a tela inteira, com o som do aplicativo e a sua
voz. Iniciado enquanto já está em execução, traz a sua janela para a frente;
durante uma gravação, para e salva a gravação. As opções abaixo controlam o
programa em execução, a partir de um terminal ou de um atalho de teclado do
ambiente de trabalho.

      --toggle   iniciar uma gravação, ou parar e salvar a que está em andamento
      --start    iniciar uma gravação (abrindo o programa se ele não estiver aberto)
      --stop     parar e salvar a gravação em andamento
      --pause    pausar a gravação em andamento
      --resume   continuar uma gravação pausada
      --status   mostrar o estado e o tempo decorrido (“recording 0:12”, “idle”);
                 termina com 1 quando o programa não está em execução
  -h, --help     mostrar esta ajuda e sair
      --version  mostrar a versão e sair
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opção desconhecida “%1”</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: a opção “%1” precisa de um valor</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: “%1” não é uma opção; você quis dizer “--%1”?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argumento inesperado “%1”</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: “--%1” e “%2” não podem ser usadas juntas</translation>
    </message>
</context>
<context>
    <name>LevelMeters</name>
    <message>
        <source>Muted</source>
        <translation>Silenciado</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Não gravado</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Smaller file</source>
        <translation>Arquivo menor</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Som</translation>
    </message>
    <message>
        <source>Keys from any program</source>
        <translation>Atalhos em qualquer programa</translation>
    </message>
    <message>
        <source>After a take</source>
        <translation>Depois de gravar</translation>
    </message>
    <message>
        <source>Pictures a Second</source>
        <translation>Quadros por segundo</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Show the Pointer</source>
        <translation>Mostrar o ponteiro</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usar este microfone como entrada do sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar minha voz</translation>
    </message>
    <message>
        <source>Echo Cancellation</source>
        <translation>Cancelamento de eco</translation>
    </message>
    <message>
        <source>Noise Suppression</source>
        <translation>Supressão de ruído</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Manter também faixas de voz separadas</translation>
    </message>
    <message>
        <source>Start or Stop a Recording</source>
        <translation>Iniciar ou parar uma gravação</translation>
    </message>
    <message>
        <source>Pause or Resume</source>
        <translation>Pausar ou retomar</translation>
    </message>
    <message>
        <source>Notify When Saved</source>
        <translation>Notificar ao salvar</translation>
    </message>
    <message>
        <source>A recording reads these as it begins: a change applies from the next one. New keys work at once.</source>
        <translation>Uma gravação lê estas opções ao começar: uma mudança vale a partir da próxima. Atalhos novos funcionam na hora.</translation>
    </message>
    <message>
        <source>Mervane Preferences</source>
        <translation>Preferências do Mervane</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
</context>
<context>
    <name>RecorderView</name>
    <message>
        <source>Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.</source>
        <translation>Seu microfone fica mudo na gravação. O ChatGPT continua ouvindo você. Funciona também durante a gravação.</translation>
    </message>
    <message>
        <source>App window · app sound · your voice</source>
        <translation>Janela do app · som do app · sua voz</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar minha voz</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>Atualizar a lista</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
</context>
<context>
    <name>Spoken</name>
    <message>
        <source>%spellout-cardinal</source>
        <comment>hours</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>zero segundos</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Salvo. %1.</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>minutes</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>seconds</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>I can&apos;t find a %1 window.</source>
        <translation>Não encontro nenhuma janela de %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Não há espaço livre suficiente no disco para gravar.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Permita que o Mervane grave a tela.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Gravando a tela inteira.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Gravando %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Não consegui começar a gravar.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>O final da gravação foi perdido.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Desculpe, não foi possível salvar.</translation>
    </message>
    <message>
        <source>I can&apos;t find the monitor %1.</source>
        <translation>Não encontro o monitor %1.</translation>
    </message>
    <message>
        <source>Recording an area of the screen.</source>
        <translation>Gravando uma área da tela.</translation>
    </message>
    <message>
        <source>Recording the monitor %1.</source>
        <translation>Gravando o monitor %1.</translation>
    </message>
</context>
<context>
    <name>ViewLook</name>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>Pausado %1</translation>
    </message>
    <message>
        <source>REC %1</source>
        <translation>REC %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
    <message>
        <source>Recording this window
No live preview here, so it doesn&apos;t show itself inside itself</source>
        <translation>Gravando esta janela
Sem prévia ao vivo aqui, para que ela não apareça dentro de si mesma</translation>
    </message>
    <message>
        <source>Record will ask which screen to share.</source>
        <translation>Gravar vai perguntar qual tela compartilhar.</translation>
    </message>
    <message>
        <source>Record will ask which window to share.</source>
        <translation>Gravar vai perguntar qual janela compartilhar.</translation>
    </message>
    <message>
        <source>%1 has no window on screen
Open it, or bring it back if it&apos;s minimized</source>
        <translation>%1 não tem janela na tela
Abra-o, ou traga-o de volta se estiver minimizado</translation>
    </message>
    <message>
        <source>Click Record once to allow screen recording</source>
        <translation>Clique uma vez em “Gravar” para permitir a gravação da tela</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Stop · %1</source>
        <translation>Parar · %1</translation>
    </message>
    <message>
        <source>Stop and save (Ctrl+R)</source>
        <translation>Parar e salvar (Ctrl+R)</translation>
    </message>
    <message>
        <source>Start recording %1 (Ctrl+R)</source>
        <translation>Gravar %1 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Retomar</translation>
    </message>
    <message>
        <source>Go on recording (Ctrl+P)</source>
        <translation>Continuar gravando (Ctrl+P)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Pause the recording (Ctrl+P)</source>
        <translation>Pausar a gravação (Ctrl+P)</translation>
    </message>
    <message>
        <source>Play the last recording</source>
        <translation>Reproduzir a última gravação</translation>
    </message>
    <message>
        <source>Play the last recording in %1</source>
        <translation>Reproduzir a última gravação com %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>the File Manager</source>
        <translation>o gerenciador de arquivos</translation>
    </message>
    <message>
        <source>PAUSED %1</source>
        <translation>PAUSA %1</translation>
    </message>
    <message>
        <source>Show recordings in %1</source>
        <translation>Mostrar as gravações com %1</translation>
    </message>
</context>
</TS>
